// What the routines of the six shapes share.
//
// A shape that cannot be painted straight into the output is painted on a canvas: a picture of its
// own, with room for its edge, shadow and outline. A layer keeps the whole canvas. With layers off
// only the part that will be seen is ever made, so a shape may be far larger than any bitmap.
#pragma once

#include <functional>

#include "image/draw/shape.h"

// A shape whose fields have been checked and whose position is resolved.
struct vqShapeDrawing {
    vqObjectType type;
    const vqShapeRequest& shape;
    const vqTransform& transform;
    const vqDrawOrder& order;

    // Whether it ends as pixels of the output, and not in a layer.
    bool is_immediate() const;

    // A new layer is made empty when it has a transform, and layer_create has it rendered.
    bool is_deferred() const;

    // The matrix to paint with just now.
    vqMatrix matrix() const;

    // A thickness or a distance, which grows with the x scale however the shape is turned.
    int32_t scaled(int32_t length) const;

    // Still to be taken off every position. A line's anchor is only what it turns about.
    vqPoint anchor_offset() const;
};

// No shape with an outline reaches further: half the range of a coordinate, which keeps all its
// arithmetic within 32 bits.
constexpr int32_t MAX_SHAPE_EXTENT = 1 << 30;

// "Out of memory!" for a size that goes beyond that, with or without the matrix.
vqError draw_check_extent(vqSize size, const vqMatrix& matrix);

// The part of a canvas that is being painted.
struct vqDrawCanvas {
    vqPicture picture; // black and transparent at first; with a mask or with an alpha plane
    vqPoint corner;    // where the picture lies on the whole canvas

    // A rectangle of the whole canvas, in the picture's coordinates.
    vqRect locate(vqRect rect) const { return rect.moved_by(-corner); }
};

struct vqCanvasPlan {
    vqRect area; // on the target
    vqMargins margins;
    bool translucent = false; // needs an alpha plane
};

// The room that a stroke and its anti-aliasing need around the points of a figure.
struct vqStrokeMargin {
    vqPoint shift;
    int32_t growth = 0;

    vqStrokeMargin(int32_t thickness, bool antialiased);

    vqSize grown(vqSize size) const { return {size.width + growth, size.height + growth}; }
    vqRect around(vqRect rect) const { return rect_at(rect.origin() - shift, grown(rect.size())); }
};

// Makes the canvas, has it painted, and hands it to a layer or to the output, as the order says.
vqError draw_deliver(const vqShapeDrawing& drawing, const vqCanvasPlan& plan,
                     const std::function<vqError(const vqDrawCanvas&)>& paint);

// box.cpp: a box with square corners, sharp sides and no transform.
bool draw_box_is_plain(const vqShapeDrawing& drawing);
vqError draw_box_fast(const vqShapeDrawing& drawing);

// line.cpp
vqError draw_line(const vqShapeDrawing& drawing);

// figure.cpp: everything else.
vqError draw_shape(const vqShapeDrawing& drawing);

// pattern.cpp: covers the rectangle with the style's gradient or texture.
vqError draw_pattern(vqBitmap& bitmap, vqRect rect, const vqDrawStyle& style,
                     const vqMatrix& matrix = {});
