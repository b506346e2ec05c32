/*
 * Translates between key ids, the names that scripts use and the text that a key types. An id
 * below the first special key is a character code, and those from there on index a table of names,
 * so both directions depend on the table's order. Modifiers are looked up apart from keys, as they
 * yield a mask and not an id.
 */
#include "event/keys.h"

#include "base/text.h"
#include "host/window/input.h"
#include "platform/services.h"

namespace {

constexpr int32_t FIRST_NAMED_KEY = static_cast<int32_t>(vqSpecialKey::Up);

// In the order of their ids. No keyboard sends the last four.
constexpr std::string_view KEY_NAMES[] = {
    "UP",     "DOWN",     "RIGHT", "LEFT",  "HELP", "F1",  "F2",        "F3",   "F4",
    "F5",     "F6",       "F7",    "F8",    "F9",   "F10", "BACKSPACE", "TAB",  "ENTER",
    "RETURN", "ESC",      "SPACE", "DEL",   "F11",  "F12", "INSERT",    "HOME", "END",
    "PAGEUP", "PAGEDOWN", "PRINT", "PAUSE", "F13",  "F14", "F15",       "F16",
};
// Catches a name added or dropped ahead of PAUSE, which would shift the ids after it; two names
// that trade places go unnoticed.
static_assert(KEY_NAMES[static_cast<int32_t>(vqSpecialKey::Pause) - FIRST_NAMED_KEY] == "PAUSE");

constexpr std::pair<std::string_view, vqModifierMask> MODIFIERS[] = {
    {"LSHIFT", KEY_MASK_LSHIFT},     {"RSHIFT", KEY_MASK_RSHIFT},
    {"LALT", KEY_MASK_LALT},         {"RALT", KEY_MASK_RALT},
    {"LCOMMAND", KEY_MASK_LCOMMAND}, {"RCOMMAND", KEY_MASK_RCOMMAND},
    {"LCONTROL", KEY_MASK_LCONTROL}, {"RCONTROL", KEY_MASK_RCONTROL},
};

} // namespace

std::optional<int32_t> event_find_key(std::string_view name) {
    // Case counts here: "a" gives 97 and "A" gives 65. A blank is not a graphic character and must
    // be spelled SPACE. The cast keeps codes above 127 from turning negative, as callers use the
    // id as an index.
    if (name.size() == 1 && plat_is_graph_char(name[0]))
        return static_cast<uint8_t>(name[0]);
    for (int32_t index = 0; index < std::ssize(KEY_NAMES); ++index)
        if (text_equal_nocase(name, KEY_NAMES[index]))
            return FIRST_NAMED_KEY + index;
    return std::nullopt;
}

std::optional<uint32_t> event_find_modifier(std::string_view name) {
    for (const auto& [listed, mask] : MODIFIERS)
        if (text_equal_nocase(name, listed))
            return mask;
    return std::nullopt;
}

// The id must be a character code or lie within the table, as the index is not checked.
std::string event_key_name(int32_t key) {
    return key < FIRST_NAMED_KEY ? std::string(1, static_cast<char>(key))
                                 : std::string(KEY_NAMES[key - FIRST_NAMED_KEY]);
}

// Differs from the name only for keys that type blank space or a line break; F1 still gives "F1".
std::string event_key_text(int32_t key) {
    switch (vqSpecialKey{key}) {
    case vqSpecialKey::Tab:
        return std::string(8, ' ');
    case vqSpecialKey::Enter:
    case vqSpecialKey::Return:
        return "\n";
    case vqSpecialKey::Space:
        return " ";
    default:
        return event_key_name(key);
    }
}
