#include "vm/core/number_text.h"

#include "base/numbers.h"
#include "base/text.h"
#include "vm/vm.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int SIGNIFICANT_DIGITS = 14;

template <typename Predicate>
std::string_view take_while(std::string_view& text, Predicate matches) {
    const std::string_view run =
        text.substr(0, std::ranges::find_if_not(text, matches) - text.begin());
    text.remove_prefix(run.size());
    return run;
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// True for a minus.
bool take_sign(std::string_view& text) { return !take_prefix(text, "+") && take_prefix(text, "-"); }

// Decimal digits: none are 0, and too many the largest value.
uint32_t take_unsigned(std::string_view& text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    text.remove_prefix(end - text.data());
    return error == std::errc::result_out_of_range ? UINT32_MAX : value;
}

// As the platform's unsigned conversion in base 16 reads, at 32 bits: white space, a sign, a "0x"
// or "0X" of its own where a digit follows it (else its 0 is the number), digits. A minus negates
// modulo 2^32, and too many digits give the largest value whatever the sign. Without a digit
// nothing counts as read, and the text is left whole.
uint32_t take_hexadecimal(std::string_view& text) {
    std::string_view rest = text;
    take_while(rest, char_is_space);
    const bool negative = take_sign(rest);
    if (rest.size() > 2 && text_starts_with_nocase(rest, "0x") && char_is_hex_digit(rest[2]))
        rest.remove_prefix(2);
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value, 16);
    if (error == std::errc::invalid_argument)
        return 0;
    text = rest.substr(end - rest.data());
    if (error == std::errc::result_out_of_range)
        return UINT32_MAX;
    return negative ? 0 - value : value;
}

// Any of the runs of digits may be empty.
double take_decimal(std::string_view& text) {
    take_while(text, char_is_space);
    const bool negative = take_sign(text);
    const char* begin = text.data();
    const auto whole_digits = std::ssize(take_while(text, char_is_digit));
    if (take_prefix(text, "."))
        take_while(text, char_is_digit);
    const std::string_view mantissa(begin, text.data());
    int64_t exponent = 0;
    if (take_prefix(text, "e") || take_prefix(text, "E")) {
        const int64_t sign = take_sign(text) ? -1 : 1;
        exponent = sign * take_unsigned(text);
    }

    double value = 0;
    const std::errc error = std::from_chars(begin, text.data(), value).ec;
    if (error == std::errc::invalid_argument)
        return 0;
    if (error == std::errc::result_out_of_range) {
        const auto first_significant = static_cast<int64_t>(mantissa.find_first_not_of("0."));
        value = whole_digits - first_significant + exponent > 0 ? HUGE_VAL : 0;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> vm_str_to_number(std::string_view text) {
    text = text_until_nul(text);
    if (text.empty())
        return std::nullopt;
    const bool hexadecimal = take_prefix(text, "$") || (text != "0x" && take_prefix(text, "0x"));
    const double value = hexadecimal ? take_hexadecimal(text) : take_decimal(text);
    if (!std::ranges::all_of(text, char_is_space))
        return std::nullopt;
    return value;
}

char* detail::write_large_whole_number(char* out, uint32_t value) {
    return std::to_chars(out, out + 10, value).ptr;
}

char* detail::write_other_number(char* out, double number) {
    return std::to_chars(out, out + VM_MAX_NUMBER_TEXT, number, std::chars_format::general,
                         SIGNIFICANT_DIGITS)
        .ptr;
}

std::string vm_number_to_text(double number) {
    char text[VM_MAX_NUMBER_TEXT];
    return {text, vm_write_number(text, number)};
}
