// Turns SDL's key events, and the text that follows them, into keys.
#pragma once

#include <SDL.h>

#include <array>
#include <string_view>

#include "host/window/input.h"

class vqKeyboard {
public:
    // `typed` is the text that the press has produced, in Latin-1.
    vqHostKey press(const SDL_KeyboardEvent& event, std::string_view typed);
    vqHostKey release(const SDL_KeyboardEvent& event);

private:
    std::array<vqHostKey, SDL_NUM_SCANCODES> held_;
};

// The characters of a UTF-8 text that Latin-1 has.
std::string typed_characters(std::string_view utf8);
