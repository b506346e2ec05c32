// Small helpers for byte strings. Text is Latin-1 inside the player, and no helper depends on the
// user's locale: only A to Z have a case here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr char char_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char char_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr bool char_is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool char_is_hex_digit(char c) {
    return char_is_digit(c) || (char_lower(c) >= 'a' && char_lower(c) <= 'f');
}
constexpr bool char_is_letter(char c) { return char_lower(c) >= 'a' && char_lower(c) <= 'z'; }
constexpr bool char_is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A script's string may hold NUL bytes; as a name or a message it ends at the first.
constexpr std::string_view text_until_nul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string rt_str_lower(std::string_view text);

bool text_equal_nocase(std::string_view a, std::string_view b);
bool text_starts_with_nocase(std::string_view text, std::string_view prefix);
bool text_ends_with_nocase(std::string_view text, std::string_view suffix);

// The pieces between the separators, empty ones included.
std::vector<std::string_view> text_split(std::string_view text, char separator);

// printf into a string. The format is always a literal of ours.
[[gnu::format(printf, 1, 2)]] std::string text_format(const char* format, ...);

std::string latin1_to_utf8(std::string_view text);

// Characters beyond Latin-1 become '?'; a byte that starts no UTF-8 sequence stays as it is.
std::string utf8_to_latin1(std::string_view text);
