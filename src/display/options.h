// The option table of CreateDisplay and SetDisplayAttributes.
#pragma once

#include "display/display.h"

struct vqState;

constexpr size_t MAX_TITLE_LENGTH = 255;

struct vqDisplayOptions : vqDisplaySetup {
    vqBGPic* bgpic = nullptr;
};

// Puts the table's fields over `options`. `changed` is the display that they are for, or null for
// one that is being created.
vqError display_parse_options(vqState* L, int table, const vqDisplay* changed,
                              vqDisplayOptions& options);

// Makes `bgpic` the picture, and its size the size, unless another display shows it.
vqError display_choose_bgpic(vqBGPic& bgpic, const vqDisplay* changed, vqDisplayOptions& options);
