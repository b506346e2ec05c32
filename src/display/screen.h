// The screen that the displays are on: the desktop, or a full screen of the player's own.
#pragma once

#include <memory>

#include "base/error.h"
#include "base/geometry.h"
#include "display/bitmap/bitmap.h"

vqSize display_screen_size();
int32_t display_screen_depth();
bool display_on_own_screen();

// What the screen shows in `area`, black where that is outside it. Null when it cannot be read.
std::shared_ptr<vqBitmap> display_grab_screen(vqRect area);

// The rest is for the display library itself.

// Connects to the window system, if that has not been done yet.
vqError display_connect();

// Settles the bitmaps' format and the refresh rate for the current screen.
vqError display_check_screen_format();

// Opens the smallest screen of this depth that has room for `size`, in place of an earlier one.
vqError display_open_screen(vqSize size, int32_t depth);
void display_close_screen();
