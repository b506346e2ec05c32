// Points, sizes and rectangles, and the one clipper.
//
// Coordinates come from scripts and can be anything, so far edges and areas are 64-bit.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/numbers.h"

enum class Axis { X, Y };

struct vqPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(vqPoint, vqPoint) = default;
    friend constexpr vqPoint operator+(vqPoint a, vqPoint b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr vqPoint operator-(vqPoint a, vqPoint b) { return {a.x - b.x, a.y - b.y}; }
    constexpr vqPoint operator-() const { return {-x, -y}; }
};

struct vqSize {
    int32_t width = 0;
    int32_t height = 0;

    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr int64_t area() const { return empty() ? 0 : int64_t{width} * height; }

    friend constexpr bool operator==(vqSize, vqSize) = default;
};

struct vqRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    constexpr vqPoint origin() const { return {x, y}; }
    constexpr vqSize size() const { return {width, height}; }
    constexpr bool empty() const { return size().empty(); }

    // The first column and row that are no longer inside.
    constexpr int64_t right() const { return int64_t{x} + width; }
    constexpr int64_t bottom() const { return int64_t{y} + height; }

    constexpr vqRect moved_by(vqPoint by) const { return {x + by.x, y + by.y, width, height}; }

    constexpr bool contains(vqPoint point) const {
        return point.x >= x && point.y >= y && point.x < right() && point.y < bottom();
    }

    constexpr bool contains(vqRect other) const {
        return other.x >= x && other.y >= y && other.right() <= right() &&
               other.bottom() <= bottom();
    }

    friend constexpr bool operator==(vqRect, vqRect) = default;
};

constexpr vqRect rect_at(vqPoint origin, vqSize size) {
    return {origin.x, origin.y, size.width, size.height};
}

constexpr vqRect rect_of(vqSize size) { return rect_at({}, size); }

// What lies in both; all zero when nothing does.
constexpr vqRect rect_intersect(vqRect a, vqRect b) {
    const int32_t x = std::max(a.x, b.x);
    const int32_t y = std::max(a.y, b.y);
    const int64_t width = std::min(a.right(), b.right()) - x;
    const int64_t height = std::min(a.bottom(), b.bottom()) - y;
    if (width <= 0 || height <= 0)
        return {};
    return {x, y, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The smallest rectangle that holds both. An empty one adds nothing.
constexpr vqRect rect_unite(vqRect a, vqRect b) {
    if (a.empty() || b.empty())
        return a.empty() ? b : a;
    const int32_t x = std::min(a.x, b.x);
    const int32_t y = std::min(a.y, b.y);
    return {x, y, saturate_to_int32(std::max(a.right(), b.right()) - x),
            saturate_to_int32(std::max(a.bottom(), b.bottom()) - y)};
}

// A block of pixels on its way from one picture to another.
struct vqBlitArea {
    vqPoint from;
    vqPoint to;
    vqSize size;

    constexpr bool empty() const { return size.empty(); }
    constexpr vqRect source() const { return rect_at(from, size); }
    constexpr vqRect target() const { return rect_at(to, size); }

    // The part that lands inside `bounds`.
    constexpr vqBlitArea clipped_to_target(vqRect bounds) const {
        const vqRect kept = rect_intersect(target(), bounds);
        return {from + (kept.origin() - to), kept.origin(), kept.size()};
    }

    // The part that comes from inside `bounds`.
    constexpr vqBlitArea clipped_to_source(vqRect bounds) const {
        const vqRect kept = rect_intersect(source(), bounds);
        return {kept.origin(), to + (kept.origin() - from), kept.size()};
    }

    // The part that is safe to copy between two pictures of these sizes.
    constexpr vqBlitArea clipped(vqSize source_size, vqSize target_size) const {
        return clipped_to_target(rect_of(target_size)).clipped_to_source(rect_of(source_size));
    }

    friend constexpr bool operator==(vqBlitArea, vqBlitArea) = default;
};
