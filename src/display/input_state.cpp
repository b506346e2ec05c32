/*
 * Remembers which key codes each physical key has pressed, so that one release lets go of them
 * all.
 */
#include "display/input_state.h"

#include <algorithm>

void vqKeyStates::press(vqPhysicalKey physical, int32_t key) {
    keys_[key].set(true);
    // A repeat adds no second entry.
    if (std::ranges::count(held_, std::pair(physical, key)) == 0)
        held_.emplace_back(physical, key);
}

void vqKeyStates::release(vqPhysicalKey physical) {
    for (const auto& [holder, key] : held_)
        if (holder == physical)
            keys_[key].set(false);
    std::erase_if(held_, [physical](const auto& held) { return held.first == physical; });
}

void vqKeyStates::release_all() {
    // Ends because release erases at least the last entry.
    while (!held_.empty())
        release(held_.back().first);
}

void vqDisplayInput::release_all() {
    for (vqSwitch& button : buttons)
        button.set(false);
    keys.release_all();
}
