// The connection to the window system, and the screen: the desktop's primary monitor.
//
// Everything else in this folder needs host_video_open to have succeeded. SDL's drivers without a
// screen count only when the user has asked for one by name.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/window/window.h"

struct vqScreenMode {
    vqSize size;
    int32_t depth = 0;        // bits of colour
    int32_t refresh_rate = 0; // 0 when unknown
    vqHostPixelFormat format;
};

// Whether the environment names a window system, or one of SDL's drivers by the variable that SDL
// reads. Asks nobody.
bool host_video_named();

// The displays that DISPLAY and WAYLAND_DISPLAY name, in that order.
std::vector<std::string> host_named_displays();

// False when there is no window system. Where none is named, SDL is not asked, since the libraries
// that it would try print their own complaints. Cheap from the second call on.
bool host_video_open();

// Whether there is a desktop that the programs we start can reach too. Opens the video.
bool host_has_desktop();

// The X11 number of the player's window that has the keyboard, for a dialog to stay above.
std::optional<uint64_t> host_active_x11_window();

// Every window and pointer must be gone.
void host_video_close();

vqScreenMode host_desktop_mode();

// The rows that the desktop keeps for itself at the top of the screen.
int32_t host_desktop_bar_height();

// One mode for each size and depth, the desktop's among them.
std::vector<vqScreenMode> host_screen_modes();

// A black window that fills the screen, in that mode for as long as it exists. Null on failure.
std::unique_ptr<vqHostWindow> host_screen_open(const vqScreenMode& mode);

// What the screen shows in `area`, black where that is outside it. Nothing without X11.
std::optional<vqHostImage> host_screen_grab(vqRect area);
