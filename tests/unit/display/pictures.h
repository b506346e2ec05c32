// Small pictures written as text, one character a pixel and a blank between the rows.
//
// In a bitmap a digit d is the grey 0x101010 * d; in a mask '#' is visible; in an alpha plane a
// hexadecimal digit d is the byte 0x11 * d. Whatever has no character reads back as '?'.
#pragma once

#include <algorithm>
#include <string>

#include "display/bitmap/picture.h"

inline constexpr std::string_view DIGITS = "0123456789abcdef";

template <typename Plane, typename Put>
std::shared_ptr<Plane> plane_from(std::string_view rows, Put put) {
    const auto width = static_cast<int32_t>(std::min(rows.find(' '), rows.size()));
    const auto height = static_cast<int32_t>((rows.size() + 1) / (width + 1));
    auto plane = std::make_shared<Plane>(vqSize{width, height});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            put(plane->view(), vqPoint{x, y}, rows[y * (width + 1) + x]);
    return plane;
}

inline std::shared_ptr<vqBitmap> bitmap_from(std::string_view rows) {
    return plane_from<vqBitmap>(rows, [](vqPixelView view, vqPoint at, char digit) {
        view.set_rgb(at, 0x101010 * DIGITS.find(digit));
    });
}

inline std::shared_ptr<vqMask> mask_from(std::string_view rows) {
    return plane_from<vqMask>(
        rows, [](vqMaskView view, vqPoint at, char bit) { view.set_bit(at, bit == '#'); });
}

inline std::shared_ptr<vqAlpha> alpha_from(std::string_view rows) {
    return plane_from<vqAlpha>(rows, [](vqAlphaView view, vqPoint at, char digit) {
        *view.at(at) = 0x11 * DIGITS.find(digit);
    });
}

inline char digit_of(uint32_t value, uint32_t unit) {
    return value % unit == 0 && value / unit < DIGITS.size() ? DIGITS[value / unit] : '?';
}

inline char character(vqConstPixelView view, vqPoint at) {
    return digit_of(view.rgb(at), 0x101010);
}
inline char character(vqConstMaskView view, vqPoint at) { return view.bit(at) ? '#' : '.'; }
inline char character(vqConstAlphaView view, vqPoint at) { return digit_of(*view.at(at), 0x11); }

template <typename Plane>
std::string text_of(const Plane& plane) {
    std::string rows;
    for (int32_t y = 0; y < plane.size().height; ++y) {
        rows += y > 0 ? " " : "";
        for (int32_t x = 0; x < plane.size().width; ++x)
            rows += character(plane.view(), {x, y});
    }
    return rows;
}
