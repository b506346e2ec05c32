// The screen that the displays are on: the desktop, or a full screen of the player's own.
#pragma once

#include <memory>

#include "base/error.h"
#include "base/geometry.h"
#include "display/bitmap/bitmap.h"
#include "host/window/screen.h"
#include "kernels/pixel_format.h"

// A screen of this depth or less has pens, and the player cannot use it.
constexpr int32_t PALETTE_DEPTH = 8;

vqSize display_screen_size();
int32_t display_screen_depth();
bool display_on_own_screen();

// What the screen shows in `area`, black where that is outside it. Null when it cannot be read.
std::shared_ptr<vqBitmap> display_grab_screen(vqRect area);

// The rest is for the display library itself.

// Connects to the window system, if that has not been done yet.
vqError display_connect();

// Nothing for a format that the kernels do not know.
std::optional<vqPixelFormat> display_pixel_format(const vqHostPixelFormat& format);

// The smallest mode with room for `size`, of exactly this depth or of at least this depth.
std::optional<vqScreenMode> display_find_mode(vqSize size, int32_t depth, bool exact);

// Settles the bitmaps' format and the refresh rate for the current screen.
vqError display_check_screen_format();

// Opens the smallest screen of this depth that has room for `size`, in place of an earlier one.
vqError display_open_screen(vqSize size, int32_t depth);
void display_close_screen();

// The `size` that the own screen was last opened with.
vqSize display_screen_wanted_size();

// The own screen, or null.
const vqHostWindow* display_screen_window();

// What the desktop calls the own screen.
void display_set_screen_title(std::string title);
