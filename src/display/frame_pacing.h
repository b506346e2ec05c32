// The pace of everything that moves: one frame a refresh of the screen, or fewer (or more) when the
// script has set a limit. The vertical blank is a tick of the monotonic clock at the refresh rate.
#pragma once

#include <cstdint>

#include "host/clock.h"

// As the speed of a move, an anim or a transition.
enum vqSpeed : int32_t { NORMALSPEED = -1, FASTSPEED = -2, SLOWSPEED = -3, DEFAULTSPEED = -4 };

// Presents, then waits for the current display's next frame.
void gfx_wait_frame();

// Frames a second: the limit or, without one, the refresh rate.
int32_t gfx_frame_rate();

// 0 or less switches the limit off.
void gfx_set_frame_limit(int32_t frames_per_second);

vqDuration gfx_refresh_period();

// For a screen that has just been measured; 0 when its rate is unknown.
void gfx_set_refresh_rate(int32_t hertz);
