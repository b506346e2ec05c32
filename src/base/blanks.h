// Blanks at the start of a text, as tool types and command lines have them.
#pragma once

#include <algorithm>
#include <string_view>

constexpr std::string_view text_without_leading_blanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}
