// Numbers as text. The other direction, vm_str_to_number, is public.
#pragma once

#include "base/numbers.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

constexpr size_t VM_MAX_NUMBER_TEXT = 24;

namespace detail {

// "00" to "99": the two digits of each number below 100.
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> digits{};
    for (size_t pair = 0; pair < 100; ++pair) {
        digits[2 * pair] = static_cast<char>('0' + pair / 10);
        digits[2 * pair + 1] = static_cast<char>('0' + pair % 10);
    }
    return digits;
}();

inline char* write_pair(char* out, uint32_t pair) {
    std::memcpy(out, &DIGIT_PAIRS[2 * pair], 2);
    return out + 2;
}

// From 10 ^ 4 on.
char* write_large_whole_number(char* out, uint32_t value);

// What is no whole number of 32 bits, and -0.
char* write_other_number(char* out, double number);

} // namespace detail

// Writes what "%.14g" would, without a NUL, and gives the end. The small whole numbers are written
// here, where the joining of texts keeps them inline.
inline char* vm_write_number(char* out, double number) {
    const int32_t whole = to_int32(number);
    if (whole != number || (whole == 0 && std::signbit(number)))
        return detail::write_other_number(out, number);
    auto value = static_cast<uint32_t>(whole);
    if (whole < 0) {
        *out++ = '-';
        value = 0 - value;
    }
    if (value < 10) {
        *out = static_cast<char>('0' + value);
        return out + 1;
    }
    if (value < 100)
        return detail::write_pair(out, value);
    if (value >= 10'000)
        return detail::write_large_whole_number(out, value);
    const uint32_t high = value / 100;
    if (high < 10)
        *out++ = static_cast<char>('0' + high);
    else
        out = detail::write_pair(out, high);
    return detail::write_pair(out, value - 100 * high);
}
