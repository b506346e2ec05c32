#include "vm/core/number_text.h"

#include "base/numbers.h"
#include "base/text.h"
#include "vm/vm.h"

#include <algorithm>
#include <array>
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

// No digits are 0, and too many the largest value.
uint32_t take_unsigned(std::string_view& text, int base) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    text.remove_prefix(end - text.data());
    return error == std::errc::result_out_of_range ? UINT32_MAX : value;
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
        exponent = sign * take_unsigned(text, 10);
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

// The two digits of each number below 100, in two tables, so that each digit is stored by itself:
// the hash of a joined text soon reads it as a byte, which waits when it is part of a wider store.
template <int DIVISOR>
constexpr std::array<char, 100> DIGITS_OF_PAIRS = [] {
    std::array<char, 100> digits{};
    for (size_t pair = 0; pair < 100; ++pair)
        digits[pair] = static_cast<char>('0' + pair / DIVISOR % 10);
    return digits;
}();

char* write_pair(char* out, uint32_t pair) {
    out[0] = DIGITS_OF_PAIRS<10>[pair];
    out[1] = DIGITS_OF_PAIRS<1>[pair];
    return out + 2;
}

// What std::to_chars gives, in fewer steps below 10 ^ 4.
char* write_whole_number(char* out, int32_t number) {
    auto value = static_cast<uint32_t>(number);
    if (number < 0) {
        *out++ = '-';
        value = 0 - value;
    }
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100)
        return write_pair(out, value);
    if (value >= 10'000)
        return std::to_chars(out, out + 10, value).ptr;
    const uint32_t high = value / 100;
    if (high < 10)
        *out++ = static_cast<char>('0' + high);
    else
        out = write_pair(out, high);
    return write_pair(out, value - 100 * high);
}

} // namespace

std::optional<double> vm_str_to_number(std::string_view text) {
    text = text_until_nul(text);
    if (text.empty())
        return std::nullopt;
    const bool hexadecimal = take_prefix(text, "$") || (text != "0x" && take_prefix(text, "0x"));
    const double value = hexadecimal ? take_unsigned(text, 16) : take_decimal(text);
    if (!std::ranges::all_of(text, char_is_space))
        return std::nullopt;
    return value;
}

char* vm_write_number(char* out, double number) {
    char* end = out + VM_MAX_NUMBER_TEXT;
    const int32_t whole = to_int32(number);
    if (whole == number && (whole != 0 || !std::signbit(number)))
        return write_whole_number(out, whole);
    return std::to_chars(out, end, number, std::chars_format::general, SIGNIFICANT_DIGITS).ptr;
}

std::string vm_number_to_text(double number) {
    char text[VM_MAX_NUMBER_TEXT];
    return {text, vm_write_number(text, number)};
}
