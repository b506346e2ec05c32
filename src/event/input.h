// Where the pointer is, and the directions that a joystick could have.
#pragma once

#include "base/geometry.h"

struct vqDisplay;

enum vqJoystickDirection : int32_t {
    JOYUP,
    JOYUPRIGHT,
    JOYRIGHT,
    JOYDOWNRIGHT,
    JOYDOWN,
    JOYDOWNLEFT,
    JOYLEFT,
    JOYUPLEFT,
    JOYNODIR,
};

// In the window's inner area; 0, 0 unless the display is open.
vqPoint event_window_pointer(const vqDisplay& display);

// A point of the window, in the coordinates that the script draws in.
vqPoint event_unscale(const vqDisplay& display, vqPoint point);

inline vqPoint event_pointer(const vqDisplay& display) {
    return event_unscale(display, event_window_pointer(display));
}
