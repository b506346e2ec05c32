// Pixels as the file formats take and give them: one word 0xAARRGGBB each, row after row from the
// top, with no gap between the rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "base/geometry.h"

using vqColorTable = std::array<uint32_t, 256>; // 0x00RRGGBB

// Sets the first entries from bytes red, green, blue. The others keep what they hold.
inline void codec_set_colors(vqColorTable& table, vqByteView triples) {
    for (size_t i = 0; i < std::min(table.size(), triples.size() / 3); ++i)
        table[i] = triples[3 * i] << 16 | triples[3 * i + 1] << 8 | triples[3 * i + 2];
}

struct vqPixelRows {
    std::span<const uint32_t> pixels; // size.area() of them
    vqSize size;

    std::span<const uint32_t> row(int32_t y) const {
        return pixels.subspan(static_cast<size_t>(y) * size.width, size.width);
    }
};
