// The only ways in which a double becomes an integer.
//
// Scripts see what happens to a number that does not fit, so each conversion is defined for every
// double, NaN included.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

// Truncates toward zero. NaN and whatever does not fit give INT32_MIN.
constexpr int32_t to_int32(double value) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) // the processor's truncation gives INT32_MIN just as well
        return _mm_cvttsd_si32(_mm_set_sd(value));
#endif
    return value > -2147483649.0 && value < 2147483648.0 ? static_cast<int32_t>(value) : INT32_MIN;
}

// For sizes: what is too large stays too large. Truncates toward zero; NaN gives INT32_MAX.
constexpr int32_t to_int32_saturated(double value) {
    return value < 2147483648.0 ? to_int32(value) : INT32_MAX;
}

// Truncates toward zero, for inner loops that have made sure that the value fits.
constexpr int32_t to_int32_in_range(double value) { return static_cast<int32_t>(value); }

// Truncates toward zero. NaN and whatever does not fit give INT64_MIN.
constexpr int64_t to_int64(double value) {
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) // as for to_int32
        return _mm_cvttsd_si64(_mm_set_sd(value));
#endif
    return value >= -0x1p63 && value < 0x1p63 ? static_cast<int64_t>(value) : INT64_MIN;
}

// A 32-bit word, which scripts may write signed or unsigned: -1 and $FFFFFFFF are the same.
constexpr uint32_t to_word(double value) {
    return value < 0 ? static_cast<uint32_t>(to_int32(value))
                     : static_cast<uint32_t>(to_int64(value));
}

// The nearest integer, halves going to the even neighbour. Wraps beyond 32 bits.
constexpr int32_t rt_round_to_int(double value) {
    return static_cast<int32_t>(std::bit_cast<uint64_t>(value + 0x1.8p52));
}

// Division that rounds toward minus infinity, and toward plus infinity, where `/` rounds toward 0.
template <typename Integer>
constexpr Integer floor_div(Integer dividend, Integer divisor) {
    const Integer quotient = dividend / divisor;
    return dividend % divisor != 0 && (dividend < 0) != (divisor < 0) ? quotient - 1 : quotient;
}

template <typename Integer>
constexpr Integer ceil_div(Integer dividend, Integer divisor) {
    return -floor_div<Integer>(-dividend, divisor);
}

constexpr int32_t saturate_to_int32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
