/*
 * These helpers compare, split, format and transcode byte strings without consulting a locale. The
 * case-blind tests all end in text_equal_nocase, which folds bytes one at a time, and
 * utf8_to_latin1 relies on sequence_length to tell a well-formed sequence from a stray byte.
 */
#include "base/text.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace {

// The length of the multi-byte UTF-8 sequence at the start of `text`, or 0 when there is none.
size_t sequence_length(std::string_view text) {
    // The leading one bits give the length: 0xE2 starts three bytes. ASCII gives 0 and a
    // continuation byte 1, so both are turned away. The caller must pass at least one byte.
    const size_t length = std::countl_one(static_cast<uint8_t>(text[0]));
    if (length < 2 || length > 4 || length > text.size())
        return 0;
    const auto continues = [](char c) { return (c & 0xC0) == 0x80; };
    return std::ranges::all_of(text.substr(1, length - 1), continues) ? length : 0;
}

} // namespace

std::string rt_str_lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), char_lower);
    return lower;
}

bool text_equal_nocase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, char_lower, char_lower);
}

bool text_starts_with_nocase(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a short text, which then differs from the prefix in length.
    return text_equal_nocase(text.substr(0, prefix.size()), prefix);
}

bool text_ends_with_nocase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text_equal_nocase(text.substr(text.size() - suffix.size()), suffix);
}

std::vector<std::string_view> text_split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // The pieces are views into the caller's characters. "a,,b" gives "a", "" and "b"; an empty
    // text gives one empty piece.
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        pieces.push_back(text.substr(0, end));
    pieces.push_back(text);
    return pieces;
}

std::string text_format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);

    // The measuring pass used up the argument list, so it is started again. A failed measurement
    // gives an empty string.
    std::string text(std::max(length, 0), '\0');
    va_start(arguments, format);
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

std::string latin1_to_utf8(std::string_view text) {
    std::string utf8;
    for (const uint8_t byte : text) {
        if (byte >= 0x80)
            utf8 += static_cast<char>(0xC0 | byte >> 6);
        // 0xE9 becomes 0xC3 0xA9: its top two bits went into the lead byte, and clearing bit 6
        // leaves a continuation byte.
        utf8 += static_cast<char>(byte >= 0x80 ? byte & 0xBF : byte);
    }
    return utf8;
}

std::string utf8_to_latin1(std::string_view text) {
    std::string latin1;
    while (!text.empty()) {
        const size_t length = sequence_length(text);
        // Lead bytes 0xC2 and 0xC3 cover 0x80 to 0xFF: 0xC3 0xA9 gives 0xC0 | 0x29, which is 0xE9.
        if (length == 0)
            latin1 += text[0];
        else if ((text[0] & 0xFE) == 0xC2)
            latin1 += static_cast<char>(text[0] << 6 | (text[1] & 0x3F));
        else
            latin1 += '?';
        text.remove_prefix(std::max<size_t>(length, 1));
    }
    return latin1;
}
