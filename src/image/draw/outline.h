// The outlines of shapes: closed polygons of whole pixels, which count from the shape's corner.
#pragma once

#include "image/draw/shape.h"

struct vqOutline {
    std::vector<vqPoint> points;
    vqRect bounds; // an arc's are those of its whole ellipse
};

// The shape at this size, through the matrix about its anchor point. A polygon keeps its vertices.
vqOutline draw_shape_outline(vqObjectType type, const vqShapeRequest& shape, vqSize size,
                             const vqMatrix& matrix = {}, vqAnchor anchor = {});

// The polygon with every side moved outward by `distance` and the corners left sharp. One with a
// corner that has no angle gets the rectangle around it instead.
vqOutline draw_mitred_outline(std::span<const vqVertex> vertices, int32_t distance);

// Points of an object of this size, through the matrix about its anchor point.
vqOutline draw_transform_points(std::vector<vqPoint> points, vqSize size, const vqMatrix& matrix,
                                vqAnchor anchor);

std::vector<vqPoint> draw_moved_points(std::vector<vqPoint> points, vqPoint by);
