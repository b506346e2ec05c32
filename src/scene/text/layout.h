// Laying a text out: from characters and tags to runs, each a piece of one line in one style.
//
// The layout notes where it broke lines and which stop each tab took. Given such notes it follows
// them instead of measuring, so a text has the same lines at every scale.
#pragma once

#include "scene/text/request.h"

struct vqTextRun {
    std::string text;
    vqPoint position; // of the pen and the top of the line, within the block
    vqTextStyle style;
    vqTextExtent extent;
};

struct vqLayoutRules {
    vqTextStyle style; // at the beginning
    bool tags_off = false;
    int32_t align = POSITION_LEFT;
    int32_t start_x = 0;    // of the first line
    int32_t wrap_width = 0; // 0 for none

    // Without stops a tab is a space. Like everything here, they count from the left margin.
    std::optional<std::vector<int32_t>> tab_stops;

    const vqLineBreaks* replay = nullptr;
};

struct vqTextLayout {
    std::vector<vqTextRun> runs; // in the order of the text, not yet aligned
    vqPoint end;                 // the pen after the last character
    vqLineBreaks breaks;
};

// `L` is as for text_apply_tag.
vqResult<vqTextLayout> text_parse_format_tags(vqState* L, std::string_view text,
                                              const vqLayoutRules& rules);
