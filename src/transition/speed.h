// How a script's speed becomes an effect's step, and a step a number of frames.
//
// A speed can be any 32-bit number, and so can a step that no cap has cut. Multiply one only
// through tfx_position.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/numbers.h"
#include "display/frame_pacing.h"

// One number for each of the named speeds.
struct vqSpeedTable {
    int32_t normal;
    int32_t fast;
    int32_t slow;

    constexpr int32_t pick(int32_t speed, int32_t otherwise) const {
        return speed == NORMALSPEED ? normal
               : speed == FASTSPEED ? fast
               : speed == SLOWSPEED ? slow
                                    : otherwise;
    }
};

// A named speed divides the extent; any other is the step itself. At least 1.
constexpr int32_t tfx_step_size(int32_t speed, int32_t extent, vqSpeedTable divisors) {
    const int32_t divisor = divisors.pick(speed, 0);
    return std::max(1, divisor != 0 ? extent / divisor : speed);
}

// The steps that it takes to cover `total`, the last of which may be short. At least 1.
constexpr int32_t tfx_frame_count(int64_t total, int32_t step) {
    return total <= 0 ? 1 : saturate_to_int32((total + step - 1) / step);
}

// How far frame `number` has come on a way that ends at `end`.
constexpr int32_t tfx_position(int32_t step, int32_t number, int32_t end) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{step} * number, end));
}

// The counting run, for a frame count that has no formula: the first number that is the last.
template <typename IsLast>
constexpr int32_t tfx_count_frames(IsLast is_last) {
    int32_t number = 1;
    while (!is_last(number))
        ++number;
    return number;
}
