// The names of keys. A key's id is the graphic character that it types, or a vqSpecialKey.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The id for one graphic character or, in any case of letters, a name such as "ESC".
std::optional<int32_t> event_find_key(std::string_view name);

// The vqModifierMask for a name such as "LSHIFT".
std::optional<uint32_t> event_find_modifier(std::string_view name);

// The key's name, or else its character.
std::string event_key_name(int32_t key);

// What a callback is told: the same, but the keys that type white space give that.
std::string event_key_text(int32_t key);
