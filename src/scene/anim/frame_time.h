// How long each frame of an anim or a sprite is shown while it plays or moves.
#pragma once

#include "display/frame_pacing.h"
#include "scene/anim/anim.h"

// `speed` is in ticks of 1/50 second, or a vqSpeed. DEFAULTSPEED asks the anim for the frame's own
// delay; without an anim it is NORMALSPEED.
inline vqDuration anim_frame_time(int32_t speed, const vqAnim* anim, int32_t index) {
    constexpr vqDuration TICK = std::chrono::milliseconds(20);
    if (speed == DEFAULTSPEED && anim)
        return std::chrono::milliseconds(anim_frame_delay(*anim, index));
    if (speed == NORMALSPEED || speed == DEFAULTSPEED)
        return 3 * TICK;
    return (speed == SLOWSPEED ? 8 : std::max(speed, 0)) * TICK;
}
