// From runs to one picture of the whole block of text, with its shadows and edges.
#pragma once

#include "scene/text/layout.h"

struct vqTextBlock {
    std::vector<vqTextRun> runs; // aligned
    vqRect area;                 // of the picture, from the text's origin
    int32_t first_line_x = 0;    // a single line starts its picture, and this is where that belongs
};

// Aligns the lines and finds room for them, as far as the wrap width. Without runs the block is one
// pixel wide and a line high.
vqTextBlock text_arrange_runs(std::vector<vqTextRun> runs, const vqLayoutRules& rules);

// The picture has an alpha plane when anything in it is anti-aliased or translucent, else a mask.
vqPicture EdgeDraw(const vqTextBlock& block);
