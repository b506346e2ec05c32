// What the message pump knows of a display's mouse buttons, keys and pointer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/clock.h"
#include "host/window/input.h"

// A button or a key. It counts its strokes, so that a wait also sees one that began and ended
// between two looks.
class vqSwitch {
public:
    bool is_down() const { return presses_ != releases_; }
    uint64_t presses() const { return presses_; }
    uint64_t releases() const { return releases_; }

    void set(bool down) {
        if (down != is_down())
            ++(down ? presses_ : releases_);
    }

private:
    uint64_t presses_ = 0;
    uint64_t releases_ = 0;
};

class vqKeyStates {
public:
    const vqSwitch& operator[](int32_t key) const { return keys_[key]; }

    // While it is held, one physical key can repeat as several keys, as Shift comes and goes.
    void press(vqPhysicalKey physical, int32_t key);
    void release(vqPhysicalKey physical);
    void release_all();

private:
    static constexpr size_t KEY_COUNT = 300;

    std::array<vqSwitch, KEY_COUNT> keys_;
    std::vector<std::pair<vqPhysicalKey, int32_t>> held_;
};

struct vqDisplayInput {
    std::array<vqSwitch, MOUSE_BUTTON_COUNT> buttons;
    vqKeyStates keys;
    bool pointer_moved = false;
    bool move_offered = false; // the latest move has had its turn with the OnMouseMove handler
    vqTime pointer_moved_at{};
    bool close_handled = false;  // otherwise the close gadget ends the program
    bool requester_open = false; // the hide and mode-switch keys are ignored meanwhile

    vqSwitch& button(vqMouseButton which) { return buttons[static_cast<size_t>(which)]; }

    void note_pointer_move(vqTime now) {
        pointer_moved = true;
        move_offered = false;
        pointer_moved_at = now;
    }

    // Lets go of every key and button.
    void release_all();
};
