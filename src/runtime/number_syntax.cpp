#include "runtime/number_syntax.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "base/text.h"

namespace {

// The digits at the start of `text`, which may be none.
vqParsedNumber parse_digits(std::string_view text, int base, uint32_t limit) {
    uint64_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (status == std::errc::result_out_of_range || value > limit)
        value = limit;
    return {static_cast<double>(value), static_cast<size_t>(end - text.data())};
}

size_t count_digits(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && char_is_digit(text[end]))
        ++end;
    return end - from;
}

// Digits, then a fraction only where a digit follows the point, then an exponent only where a
// digit follows its letter and sign: "2." and "2.e5" are the number 2 and what follows it.
size_t decimal_length(std::string_view text) {
    size_t length = count_digits(text, 0);
    if (length < text.size() && text[length] == '.')
        if (const size_t fraction = count_digits(text, length + 1))
            length += 1 + fraction;
    if (length < text.size() && (text[length] == 'e' || text[length] == 'E')) {
        size_t digits = length + 1;
        if (digits < text.size() && (text[digits] == '-' || text[digits] == '+'))
            ++digits;
        if (const size_t exponent = count_digits(text, digits))
            length = digits + exponent;
    }
    return length;
}

// `text` begins with a digit.
vqParsedNumber parse_decimal(std::string_view text) {
    text = text.substr(0, decimal_length(text));
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec ==
        std::errc::result_out_of_range) // strtod tells infinity from 0
        value = std::strtod(std::string(text).c_str(), nullptr);
    return {value, text.size()};
}

} // namespace

vqResult<vqParsedNumber> app_parse_number(std::string_view text, uint32_t limit) {
    std::string_view rest = text;
    const auto accept = [&rest](std::string_view prefix) {
        const bool found = text_starts_with_nocase(rest, prefix);
        rest.remove_prefix(found ? prefix.size() : 0);
        return found;
    };

    bool negative = accept("-");
    vqParsedNumber number;
    if (const bool dollar = accept("$"); dollar || accept("0x")) {
        negative |= dollar && accept("-");
        number = parse_digits(rest, 16, limit);
        if (number.length == 0)
            return ERR_SYNTAX;
    } else if (accept("%")) {
        number = parse_digits(rest, 2, limit);
    } else if (!rest.empty() && char_is_digit(rest[0])) {
        number = parse_decimal(rest);
    } else {
        return ERR_VALUE_EXPECTED;
    }
    return vqParsedNumber{negative ? -number.value : number.value,
                          text.size() - rest.size() + number.length};
}
