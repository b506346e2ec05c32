/*
 * Takes a shape request from its raw fields to the routine that paints it. The fields are checked
 * and the size worked out first, because resolving the position needs the size. A new or replaced
 * shape then has its position resolved, while a rerender uses the one its copied request already
 * holds. All paths end in draw_checked, which chooses between the line, plain box and general
 * routines.
 */
#include "image/draw/shape.h"

#include "image/draw/drawing.h"
#include "image/output.h"

namespace {

constexpr int32_t MAX_ROUND_LEVEL = 100;

// Also works out the size of the shapes that are not given one.
vqError check_fields(vqObjectType type, vqShapeRequest& shape) {
    switch (type) {
    case vqObjectType::Line:
        // Both ends are included, so a line from (0, 0) to (30, 10) is 31 by 11.
        shape.given = rect_at(shape.given.origin(), shape.ends().bounds().size());
        shape.thickness = form_clamp_size(shape.thickness);
        return VQ_OK;
    case vqObjectType::Box:
        shape.round_level = std::clamp(shape.round_level, 0, MAX_ROUND_LEVEL);
        return shape.given.empty() ? ERR_WRONG_USAGE : VQ_OK;
    case vqObjectType::Polygon:
        return shape.vertices.empty() ? ERR_WRONG_USAGE : VQ_OK;
    // Circles, ellipses and arcs. The size is set even if the radii are then refused, but the
    // error keeps it from being used.
    default:
        shape.given = rect_at(shape.given.origin(), draw_ellipse_size(shape.radii));
        const bool bad_angle =
            type == vqObjectType::Arc && (shape.start_angle < 0 || shape.end_angle < 0);
        return shape.radii.empty() || bad_angle ? ERR_WRONG_USAGE : VQ_OK;
    }
}

vqError draw_checked(const vqShapeDrawing& drawing) {
    if (drawing.type == vqObjectType::Line)
        return draw_line(drawing);
    return draw_box_is_plain(drawing) ? draw_box_fast(drawing) : draw_shape(drawing);
}

} // namespace

// The centre pixel adds one: a radius of 10 gives 21. The sum is done in 64 bits, so a huge radius
// saturates and does not overflow.
vqSize draw_ellipse_size(vqSize radii) {
    return {saturate_to_int32(int64_t{2} * radii.width + 1),
            saturate_to_int32(int64_t{2} * radii.height + 1)};
}

std::shared_ptr<vqDrawRequest> vqShapeRequest::clone() const {
    return std::make_shared<vqShapeRequest>(*this);
}

vqError vqShapeRequest::draw(vqObjectType type, vqObjectId, const vqTransform& transform,
                             const vqDrawOrder& order) {
    VQ_TRY(check_fields(type, *this));
    // Tested after the check, so an arc with bad radii or negative angles is still an error.
    if (type == vqObjectType::Arc && start_angle == end_angle)
        return VQ_OK;
    if (order.purpose == vqDrawPurpose::Rerender)
        return draw_checked({type, *this, transform, order});

    VQ_TRY(select_target_check());
    given =
        rect_at(gfx_resolve_position(given.origin(), given.size(), transform.anchor), given.size());
    if (order.purpose == vqDrawPurpose::Draw)
        return draw_checked({type, *this, transform, order});

    // The caller's transform is const, so the new size is worked into a copy.
    vqTransform updated = transform;
    xform_update_for_size(updated, given.size());
    return draw_checked({type, *this, updated, order});
}
