// The option table of CreateDisplay and SetDisplayAttributes.
#pragma once

#include "display/display.h"

struct vqState;

constexpr size_t MAX_TITLE_LENGTH = 255;

struct vqDisplayOptions : vqDisplaySetup {
    // Held from its lookup on: script code that runs while the rest of the table is read may free
    // the picture, which then only retires it.
    std::shared_ptr<vqBGPic> bgpic;
};

// Puts the table's fields over `options`. `changed` is the display that they are for, or null for
// one that is being created.
vqError display_parse_options(vqState* L, int table, const vqDisplay* changed,
                              vqDisplayOptions& options);

// The "x" and "y" of a table at `index`, when that is the last argument; POSITION_NOT_GIVEN for
// what is missing.
vqPoint bgpic_parse_xy_options(vqState* L, int index);

// Refuses a picture that another display than `changed` shows.
vqError display_check_bgpic_free(const vqBGPic& bgpic, const vqDisplay* changed);

// Makes `bgpic` the picture, and its size the size, unless another display shows it.
vqError display_choose_bgpic(vqBGPic& bgpic, const vqDisplay* changed, vqDisplayOptions& options);

// Refuses the chosen picture, if there is one, when another display than `changed` has come to show
// it since it was chosen.
vqError display_recheck_bgpic(const vqDisplayOptions& options, const vqDisplay* changed);
