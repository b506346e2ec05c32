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

// `text` begins with a digit.
vqParsedNumber parse_decimal(std::string_view text) {
    double value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status == std::errc::result_out_of_range) // strtod tells infinity from 0
        value = std::strtod(std::string(text.data(), end).c_str(), nullptr);
    return {value, static_cast<size_t>(end - text.data())};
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
