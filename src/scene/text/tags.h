// The format tags inside a text: [b], [i], [u], [color=C], [shadow=C,SIZE,DIRECTION] and
// [edge=C,SIZE], each with a closing form such as [/b].
#pragma once

#include <vector>

#include "scene/text/style.h"

// What the tags so far have made of the style.
struct vqTagState {
    vqTextStyle style;
    std::vector<uint32_t> outer_colours; // for [/color] to bring back
};

// Applies the tag that `text` begins with and takes it off. Constants such as #RED are those of the
// machine; without one there are none.
vqError text_apply_tag(vqState* L, std::string_view& text, vqTagState& state);
