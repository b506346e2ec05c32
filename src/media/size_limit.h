// How large a picture a file may claim to hold.
#pragma once

#include "base/geometry.h"
#include "base/memory.h"

// Decoders allocate and fill what a header declares, so a few bytes could cost gigabytes. Any file
// may hold 8192 x 8192 pixels; beyond that, no more than the best compression could pack into it.
constexpr bool codec_size_is_plausible(vqSize size, uint64_t file_bytes) {
    constexpr uint64_t FREE_PIXELS = 8192 * 8192;
    constexpr uint64_t MAX_PIXELS_PER_BYTE = 8192;
    const auto area = static_cast<uint64_t>(size.area());
    return mem_fits<uint32_t>(size.area()) &&
           (area <= FREE_PIXELS || area / MAX_PIXELS_PER_BYTE <= file_bytes);
}
