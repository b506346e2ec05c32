// Numbers as text. The other direction, vm_str_to_number, is public.
#pragma once

#include "base/numbers.h"

#include <array>
#include <cmath>
#include <cstddef>

constexpr size_t VM_MAX_NUMBER_TEXT = 24;

namespace detail {

// The two digits of each number below 100, in two tables, so that each digit is stored by itself:
// the hash of a joined text soon reads it as a byte, which waits when it is part of a wider store.
template <int DIVISOR>
constexpr std::array<char, 100> DIGITS_OF_PAIRS = [] {
    std::array<char, 100> digits{};
    for (size_t pair = 0; pair < 100; ++pair)
        digits[pair] = static_cast<char>('0' + pair / DIVISOR % 10);
    return digits;
}();

inline char* write_pair(char* out, uint32_t pair) {
    out[0] = DIGITS_OF_PAIRS<10>[pair];
    out[1] = DIGITS_OF_PAIRS<1>[pair];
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
