/*
 * Decides whether two colliders touch, going from cheap tests to costly ones. Areas that are apart
 * never touch, and two solid ones that overlap always do. Otherwise the common area is walked
 * until a point is found that both sides cover by mask, alpha and clip region. A layer is turned
 * into a collider from what its display request shows.
 */
#include "scene/layers/collision.h"

namespace {

// Unlike an intersection, this lets a rectangle without width or height lie inside another.
bool overlap(vqRect a, vqRect b) {
    // With a spanning 0 to 10, a b of no width at 5 overlaps, while one that starts at 10 does
    // not.
    return b.x < a.right() && a.x < b.right() && b.y < a.bottom() && a.y < b.bottom();
}

bool is_solid(const vqCollider& collider) {
    // A clip region without a shape does not matter here, as it merely cuts the area.
    return !collider.picture.has_transparency() && !(collider.clip && collider.clip->shape);
}

// The part of its area that its planes reach.
vqRect tested_area(const vqCollider& collider) {
    // Cut to the picture's size, so that covers() does not read beyond the planes.
    const vqBlitArea area = {collider.from, collider.area.origin(), collider.area.size()};
    return collider.picture.has_transparency()
               ? area.clipped_to_source(rect_of(collider.picture.size())).target()
               : collider.area;
}

bool covers(const vqCollider& collider, vqPoint point) {
    const vqPicture& picture = collider.picture;
    // From the common coordinates into the picture: point 12 in an area at 10 with `from` 3 is
    // column 5. The clip region takes the point as it is.
    const vqPoint pixel = point - collider.area.origin() + collider.from;
    return (!picture.mask || picture.mask->view().bit(pixel)) &&
           (!picture.alpha || *picture.alpha->view().at(pixel) != 0) &&
           (!collider.clip || collider.clip->admits(point));
}

// Tells an area emptied by clipping, which hits nothing, from a box given without a size, which
// still can.
bool is_clipped_away(const vqCollider& collider) { return collider.clip && collider.area.empty(); }

} // namespace

vqCollider layer_collider(const vqLayer& layer) {
    const vqDrawRequest& request = *layer.display;
    const vqBlitArea area = request.visible_part(request.screen);
    return {area.target(), layer_get_shown_images(layer, request), area.from, request.clip};
}

bool collision_test_pixels(const vqCollider& first, const vqCollider& second) {
    if (is_clipped_away(first) || is_clipped_away(second) || !overlap(first.area, second.area))
        return false;
    // Also needed for boxes without a size, whose common area below would have no points to walk.
    if (is_solid(first) && is_solid(second))
        return true;

    const vqRect common = rect_intersect(tested_area(first), tested_area(second));
    for (int32_t row = 0; row < common.height; ++row) {
        for (int32_t column = 0; column < common.width; ++column) {
            const vqPoint point = common.origin() + vqPoint{column, row};
            if (covers(first, point) && covers(second, point))
                return true;
        }
    }
    return false;
}
