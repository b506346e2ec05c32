// Pixels as the file formats take and give them: one word 0xAARRGGBB each, row after row from the
// top, with no gap between the rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/geometry.h"

using vqColorTable = std::array<uint32_t, 256>; // 0x00RRGGBB

struct vqPixelRows {
    std::span<const uint32_t> pixels; // size.area() of them
    vqSize size;

    std::span<const uint32_t> row(int32_t y) const {
        return pixels.subspan(static_cast<size_t>(y) * size.width, size.width);
    }
};
