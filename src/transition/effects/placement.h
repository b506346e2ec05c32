// The geometry of the effects in which a rectangle grows or shrinks about a point of the image.
#pragma once

#include <array>

#include "base/geometry.h"

// In the order in which the families number their members.
enum class vqCompass {
    Centre,
    North,
    NorthEast,
    East,
    SouthEast,
    South,
    SouthWest,
    West,
    NorthWest
};

// Where the point lies, in halves of the width and of the height.
constexpr vqPoint tfx_compass_halves(vqCompass point) {
    constexpr vqPoint HALVES[] = {{1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2},
                                  {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    return HALVES[static_cast<int>(point)];
}

// A rectangle of this size against that side or corner of `frame`, and otherwise centred in it.
constexpr vqRect tfx_place(vqSize size, vqRect frame, vqCompass point) {
    const vqPoint halves = tfx_compass_halves(point);
    return {frame.x + (frame.width - size.width) * halves.x / 2,
            frame.y + (frame.height - size.height) * halves.y / 2, size.width, size.height};
}

constexpr int32_t tfx_longer_side(vqSize size) { return std::max(size.width, size.height); }

// A size that lies as the image does: upright only if that is.
constexpr vqSize tfx_size_like(vqSize image, int32_t longer, int32_t shorter) {
    return image.width >= image.height ? vqSize{longer, shorter} : vqSize{shorter, longer};
}

// The image's shorter side, were the longer one of this length.
constexpr double tfx_shorter_side(vqSize image, int32_t longer) {
    return static_cast<double>(std::min(image.width, image.height)) / tfx_longer_side(image) *
           longer;
}

// The image's proportions, with up to a pixel more on the shorter side.
constexpr vqSize tfx_proportional_size(vqSize image, int32_t longer) {
    return tfx_size_like(image, longer, to_int32(tfx_shorter_side(image, longer) + 1));
}

// What is left of `outer` around `inner`, as strips of which any may be empty.
constexpr std::array<vqRect, 4> tfx_ring(vqRect outer, vqRect inner) {
    const int32_t right = inner.x + inner.width;
    const int32_t bottom = inner.y + inner.height;
    return {{{outer.x, outer.y, outer.width, inner.y - outer.y},
             {outer.x, inner.y, inner.x - outer.x, inner.height},
             {right, inner.y, outer.x + outer.width - right, inner.height},
             {outer.x, bottom, outer.width, outer.y + outer.height - bottom}}};
}
