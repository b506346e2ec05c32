// Shapes: boxes, circles, ellipses, arcs, polygons and lines.
//
// One record describes them all, for a command and for the layer that keeps it. Which shape it is
// lies in the type that is handed to `draw`. A field that a shape does not use stays as it is, so a
// layer can change from one shape to another.
#pragma once

#include <vector>

#include "image/draw/request.h"
#include "image/draw/segment.h"
#include "image/draw/style.h"

struct vqVertex {
    double x = 0;
    double y = 0;

    friend constexpr bool operator==(vqVertex, vqVertex) = default;
};

// The position is `given`'s, and may be a special one. Boxes and polygons take their size from
// there too; the others work it out.
struct vqShapeRequest : vqDrawRequest {
    vqDrawStyle style;
    uint32_t colour = 0;

    // Line. The ends count from the position, so they go wherever the layer is moved.
    vqPoint from;
    vqPoint to;
    int32_t thickness = 0;

    // Box: how round the corners are, in percent.
    int32_t round_level = 0;

    // Circle, ellipse and arc. Angles are degrees, clockwise from three o'clock.
    vqSize radii;
    int32_t start_angle = 0;
    int32_t end_angle = 0;
    int32_t clockwise = 0;

    // Polygon: closed, and counting from the position.
    std::vector<vqVertex> vertices;

    vqSegment ends() const { return vqSegment{from, to}.moved_by(given.origin()); }

    std::shared_ptr<vqDrawRequest> clone() const override;

    // Checks the fields and brings them into range. An arc between equal angles is no error, but
    // nothing is drawn or replaced.
    vqError draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                 const vqDrawOrder& order) override;
};

constexpr bool is_shape_type(vqObjectType type) {
    using enum vqObjectType;
    return type == Box || type == Circle || type == Ellipse || type == Line || type == Polygon ||
           type == Arc;
}

vqSize draw_ellipse_size(vqSize radii);

constexpr int32_t MAX_POLYGON_VERTICES = 999;

struct vqPolygon {
    std::vector<vqVertex> vertices; // as vqShapeRequest has them
    vqRect bounds;                  // of the script's coordinates
};

// Reads pairs of x and y from the table at the absolute stack index: `count` of them or, when that
// is 0, up to the first x that is Nil.
vqResult<vqPolygon> draw_read_polygon_points(vqState* L, int table, int32_t count = 0);
