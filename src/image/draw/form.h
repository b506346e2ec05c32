// The effects that shapes and text have in common. The numbers are the scripts'; the text library
// registers them.
#pragma once

#include "base/geometry.h"

enum vqFormFlag : uint32_t {
    FORM_NORMAL = 1, // given to a command it clears the others, but they never clear it
    FORM_ANTIALIAS = 16,
    FORM_SHADOW = 32,
    FORM_EDGE = 64,
};

enum vqShadowDirection : int32_t {
    SHDWNORTH,
    SHDWNORTHEAST,
    SHDWEAST,
    SHDWSOUTHEAST,
    SHDWSOUTH,
    SHDWSOUTHWEST,
    SHDWWEST,
    SHDWNORTHWEST,
};

// The size of an edge or a shadow, or the thickness of a line.
constexpr int32_t form_clamp_size(int32_t size) { return std::clamp(size, 1, 64); }

constexpr int32_t form_clamp_direction(int32_t direction) {
    return direction >= SHDWNORTH && direction <= SHDWNORTHWEST ? direction : SHDWSOUTHEAST;
}

// A drawing and its shadow in the one picture that holds both.
struct vqShadowLayout {
    vqPoint drawing;
    vqPoint shadow;
    vqSize growth; // of the picture
};

constexpr vqShadowLayout form_shadow_layout(int32_t direction, int32_t size) {
    constexpr vqPoint STEPS[] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                 {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
    const auto [x, y] = STEPS[form_clamp_direction(direction)];
    return {{x < 0 ? size : 0, y < 0 ? size : 0},
            {x > 0 ? size : 0, y > 0 ? size : 0},
            {x != 0 ? size : 0, y != 0 ? size : 0}};
}

// The top byte of a drawing colour is a transparency: 0 is opaque and 255 invisible.
constexpr uint32_t colour_rgb(uint32_t colour) { return colour & 0xFFFFFF; }
constexpr uint8_t colour_opacity(uint32_t colour) { return 255 - (colour >> 24); }
constexpr bool colour_is_opaque(uint32_t colour) { return colour_opacity(colour) == 255; }
