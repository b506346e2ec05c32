// What clicks and pointer moves mean to the buttons of a display's picture.
#pragma once

#include <cstdint>

#include "display/display.h"
#include "event/callback.h"

// Offers a press or a release at a point of the window to the buttons there.
vqDispatchResult button_serve_click(vqState* L, const vqDisplay& display, vqMouseButton which,
                                    bool pressed, vqPoint point);

// Tells the buttons, one callback at a time, that the pointer has entered or left them. It knows
// them by serial number only, so the callbacks may make and free them as they like.
class vqHoverScan {
public:
    // Settles which button the pointer is over now.
    explicit vqHoverScan(const vqDisplay& display);

    // Nothing happens when the scan is over.
    vqDispatchResult resume(vqState* L, const vqDisplay& display);

private:
    static constexpr uint64_t NONE = 0;
    static constexpr uint64_t NEWEST = UINT64_MAX;

    uint64_t hit_ = NONE;
    uint64_t pressed_ = NONE; // while one is held, the others hear nothing
    uint64_t passed_ = NEWEST;
};
