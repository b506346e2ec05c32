/*
 * Works out which key and character an SDL key event stands for, and with which qualifiers. A
 * press is remembered by its place on the keyboard in held_, and the release of that place starts
 * from what was stored, because SDL sends no text with a release. typed_characters prepares the
 * text that the caller passes to press.
 */
#include "host/window/keyboard.h"

#include <utility>

#include "base/text.h"

namespace {

using Key = vqSpecialKey;

constexpr std::pair<SDL_Keycode, Key> SPECIAL_KEYS[] = {
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_RIGHT, Key::Right},
    {SDLK_LEFT, Key::Left},
    {SDLK_HELP, Key::Help},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_TAB, Key::Tab},
    {SDLK_KP_ENTER, Key::Enter},
    {SDLK_RETURN, Key::Return},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_SPACE, Key::Space},
    {SDLK_DELETE, Key::Delete},
    {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
    {SDLK_INSERT, Key::Insert},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_PRINTSCREEN, Key::Print},
    {SDLK_PAUSE, Key::Pause},
    // The keypad, when it types nothing because Num Lock is off.
    {SDLK_KP_8, Key::Up},
    {SDLK_KP_2, Key::Down},
    {SDLK_KP_6, Key::Right},
    {SDLK_KP_4, Key::Left},
    {SDLK_KP_7, Key::Home},
    {SDLK_KP_1, Key::End},
    {SDLK_KP_9, Key::PageUp},
    {SDLK_KP_3, Key::PageDown},
    {SDLK_KP_0, Key::Insert},
    {SDLK_KP_PERIOD, Key::Delete},
};

// One modifier may set several bits: left Alt gives 0x10 and 0x40, together 0x50. KMOD_CTRL covers
// both Control keys, so either one matches.
constexpr std::pair<uint16_t, uint32_t> QUALIFIERS[] = {
    {KMOD_LSHIFT, QUALIFIER_LEFT_SHIFT},
    {KMOD_RSHIFT, QUALIFIER_RIGHT_SHIFT},
    {KMOD_CAPS, QUALIFIER_CAPS_LOCK},
    {KMOD_CTRL, QUALIFIER_CONTROL},
    {KMOD_LALT, QUALIFIER_LEFT_ALT | QUALIFIER_LEFT_COMMAND},
    {KMOD_RALT, QUALIFIER_RIGHT_ALT | QUALIFIER_RIGHT_COMMAND},
    {KMOD_LGUI, QUALIFIER_LEFT_COMMAND},
    {KMOD_RGUI, QUALIFIER_RIGHT_COMMAND},
};

Key special_key(SDL_Keycode code) {
    // SDL numbers F1 to F10 in sequence, as vqSpecialKey does: F5 is F1 + 4. F11 and F12 do not
    // follow F10 there, so the table lists them.
    if (code >= SDLK_F1 && code <= SDLK_F10)
        return Key{static_cast<int32_t>(Key::F1) + (code - SDLK_F1)};
    for (const auto& [listed, key] : SPECIAL_KEYS)
        if (listed == code)
            return key;
    return Key::None;
}

uint32_t qualifiers_of(int modifiers) {
    uint32_t qualifiers = 0;
    for (const auto& [modifier, bits] : QUALIFIERS)
        if (modifiers & modifier)
            qualifiers |= bits;
    return qualifiers;
}

uint32_t qualifiers_of(const SDL_KeyboardEvent& event) {
    uint32_t qualifiers = qualifiers_of(event.keysym.mod);
    if (event.repeat)
        qualifiers |= QUALIFIER_REPEAT;
    // Tests the place, not the key code, so Num Lock makes no difference.
    if (event.keysym.scancode >= SDL_SCANCODE_KP_DIVIDE &&
        event.keysym.scancode <= SDL_SCANCODE_KP_PERIOD)
        qualifiers |= QUALIFIER_KEYPAD;
    return qualifiers;
}

vqPhysicalKey physical_key(const SDL_KeyboardEvent& event) {
    return static_cast<vqPhysicalKey>(event.keysym.scancode);
}

bool is_letter(SDL_Keycode code) { return code >= 'a' && code <= 'z'; }

// Needs a lower-case letter. Control wins over Shift: 'c' is 99, and 99 & 0x1F is 3. Otherwise
// Shift and Caps Lock cancel out, so both together give 'c' again.
uint8_t letter_with(SDL_Keycode letter, uint32_t qualifiers) {
    constexpr uint8_t CONTROL_BITS = 0x1F;
    if (qualifiers & QUALIFIER_CONTROL)
        return letter & CONTROL_BITS;
    const bool shifted = qualifiers & (QUALIFIER_LEFT_SHIFT | QUALIFIER_RIGHT_SHIFT);
    const bool locked = qualifiers & QUALIFIER_CAPS_LOCK;
    return shifted != locked ? char_upper(static_cast<char>(letter)) : letter;
}

} // namespace

uint32_t host_held_qualifiers() { return qualifiers_of(SDL_GetModState()); }

vqHostKey vqKeyboard::press(const SDL_KeyboardEvent& event, std::string_view typed) {
    const SDL_Keycode code = event.keysym.sym;
    vqHostKey key = {.physical = physical_key(event), .qualifiers = qualifiers_of(event)};
    // Typed text comes first, so a keypad 8 that types is '8' and one that does not is Up. A space
    // is passed on, to become Key::Space.
    if (!typed.empty() && typed[0] != ' ')
        key.character = typed[0];
    else if (key.qualifiers & QUALIFIER_CONTROL && is_letter(code))
        key.character = letter_with(code, key.qualifiers);
    else if (key.special = special_key(code); key.special == Key::None)
        // With a command key held, some window systems type nothing.
        if (key.qualifiers & (QUALIFIER_COMMAND | QUALIFIER_CONTROL) && code > ' ' && code <= 0xFF)
            key.character = code;
    return held_[event.keysym.scancode] = key;
}

vqHostKey vqKeyboard::release(const SDL_KeyboardEvent& event) {
    // Emptied as it is read, so a second release without a press names no key.
    vqHostKey key = std::exchange(held_[event.keysym.scancode], {});
    const SDL_Keycode code = event.keysym.sym;
    // Only a character that the plain letter gives is worked out again: 'A' pressed with Shift is
    // released as 'a' once Shift is up. An '@' typed on the Q key stays '@'.
    if (is_letter(code) && key.character == letter_with(code, key.qualifiers))
        key.character = letter_with(code, qualifiers_of(event));
    // Shortcuts act on the release, whichever of their two keys comes up first.
    key.qualifiers = qualifiers_of(event) | (key.qualifiers & QUALIFIER_COMMAND);
    return key;
}

std::string typed_characters(std::string_view utf8) {
    std::string text = utf8_to_latin1(utf8);
    // A '?' that the input did not have stands for a character Latin-1 lacks, and is dropped. If
    // the input has one of its own, the two cannot be told apart and all stay.
    if (utf8.find('?') == std::string_view::npos)
        std::erase(text, '?');
    return text;
}
