// From pens to true colour, and back.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "kernels/views.h"

enum class vqPenMode { Palette, Ham6, Ham8 };

// Fills `argb`, whose rows are as wide as the pens' and have no gaps. A pen that the palette lacks
// is 0. Each row of a hold-and-modify picture starts from pen 0.
void pix_chunky_to_argb(vqConstAlphaView pens, std::span<const uint32_t> palette, vqPenMode mode,
                        std::span<uint32_t> argb);

struct vqQuantizeOptions {
    int32_t colours = 256;       // at most so many, not counting the key's or the spare entry
    std::optional<uint32_t> key; // kept apart and exact, as the last entry
    bool reserve = false;        // without a key, end with a black entry that no pixel uses
    bool dither = false;
    // Where given, the pixels at which it is 0 take the key's entry, black without a key, and
    // those of the key's colour are like any other.
    vqConstAlphaView hidden_at_zero;
};

struct vqQuantized {
    std::vector<uint8_t> indexes;  // one a pixel, rows without gaps
    std::vector<uint32_t> palette; // 0xRRGGBB, at most 256
};

// Median cut, with Floyd-Steinberg dithering if asked for.
vqQuantized pix_quantize_colors(vqConstPixelView source, const vqQuantizeOptions& options);
