// Where the parts of a shape lie on its canvas, and the canvas on the target.
#pragma once

#include "image/draw/drawing.h"

// An outline whose points count from the corner of its frame.
struct vqPlacedOutline {
    std::vector<vqPoint> points;
    vqRect frame; // on the canvas
};

// The room for thick strokes and for anti-aliasing is still to be added.
struct vqShapeLayout {
    vqRect canvas;
    vqPlacedOutline fill;
    vqPlacedOutline edge; // the fill's when there is no edge; either way what casts the shadow

    vqMargins margins() const {
        const vqRect inner = fill.frame;
        return {inner.x, inner.y, canvas.width - inner.width - inner.x,
                canvas.height - inner.height - inner.y};
    }
};

// `style` is the shape's, with its sizes scaled.
vqResult<vqShapeLayout> draw_shape_geometry(const vqShapeDrawing& drawing,
                                            const vqDrawStyle& style);
