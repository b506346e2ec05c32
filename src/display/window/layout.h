// Where a display's window lies, and keeping an open one in step with the display's setup.
#pragma once

#include <optional>
#include <vector>

#include "display/display.h"

// Measures the borders that the display's style gets on the current screen.
void display_border_metrics(vqDisplay& display);

// Resolves special positions against the screen, for a window of this inner size.
vqPoint display_resolve_position(const vqDisplay& display, vqPoint position, vqSize size);

// Refuses a window that would reach past the right or lower edge of the screen, unless that is
// where the user has put it.
vqError display_check_fit(const vqDisplay& display, vqPoint position, vqSize size);

// These need an open display.

// Gives the window the display's position and size. A new size leaves it black.
void display_change_window_box(vqDisplay& display);

// What a window needs to show the display's setup: its contents, regions and shape. Making it is
// what can run short of memory, so a change that makes it before it changes the scene leaves both
// the scene and the window as they were when it cannot.
struct vqWindowFit {
    std::optional<vqWindowContents> contents; // none when the window keeps its size
    std::vector<vqRect> drag_regions;
    std::vector<vqRect> size_regions;
    std::optional<std::vector<vqRect>> visible; // none for the whole window
};

// For the display's setup, with `shown` as its picture.
vqWindowFit display_prepare_fit(const vqDisplay& display, const vqBGPic& shown);

// For a window that has the display's size already.
vqError display_apply_fit(vqDisplay& display, vqWindowFit fit);

// Both, for the picture that the display shows.
vqError display_fit_contents(vqDisplay& display);

// Whether a window that was built for one of these flag words cannot serve the other.
bool display_needs_new_window(uint32_t old_flags, uint32_t new_flags);
