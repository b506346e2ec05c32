/*
 * Polygons are gathered in a mask as large as the image, and each addition updates the canvas only
 * within the bounds of the new polygon. The polygon is first clipped to the image, then filled
 * into the mask. From there the mask either cuts into the layer's own picture or limits what is
 * composed of the image, by alpha or by mask. A reset empties the mask and the canvas together, so
 * that the shape can be built anew.
 */
#include "transition/effects/shape.h"

#include "display/geometry.h"

namespace {

vqRect polygon_bounds(std::span<const vqPoint> polygon) {
    vqRect bounds;
    for (const vqPoint point : polygon)
        bounds = rect_unite(bounds, rect_at(point, {1, 1}));
    return bounds;
}

} // namespace

std::vector<vqPoint> tfx_clip_polygon(std::span<const vqPoint> polygon, vqSize size) {
    std::vector<vqPoint> kept = gfx_clip_polygon_edge(polygon, 0, vqClipEdge::Left);
    kept = gfx_clip_polygon_edge(kept, 0, vqClipEdge::Top);
    // The limits are inclusive: at a width of 100, the last column kept is 99.
    kept = gfx_clip_polygon_edge(kept, size.width - 1, vqClipEdge::Right);
    return gfx_clip_polygon_edge(kept, size.height - 1, vqClipEdge::Bottom);
}

vqGrowingShape::vqGrowingShape(vqCanvas& canvas) : canvas_(canvas), shape_(canvas.size()) {
    // The extra plane is needed only to compose an image with alpha, not to cut from a layer.
    if (canvas.image().alpha && !canvas.takes_away())
        alpha_.emplace(canvas.size());
}

void vqGrowingShape::add(std::span<const vqPoint> polygon) {
    const std::vector<vqPoint> clipped = tfx_clip_polygon(polygon, canvas_.size());
    pix_fill_polygon_mask(shape_, clipped);
    const vqRect changed = rect_intersect(polygon_bounds(clipped), canvas_.bounds());
    const vqBlitArea area = blit_in_place(changed);
    const vqPicture& image = canvas_.image();

    if (canvas_.takes_away()) {
        const vqPicture& layer = canvas_.change_layer(changed);
        if (layer.alpha)
            pix_mask_to_plane(shape_, *layer.alpha, area, 0);
        else
            pix_combine_masks(shape_, *layer.mask, area, MASKINVISIBLE);
    } else if (alpha_) {
        pix_merge_clip_shape(shape_, {}, view_of(image.alpha), *alpha_, area);
        canvas_.compose({image.bitmap.get(), nullptr, &*alpha_}, area);
    } else {
        if (image.mask)
            pix_combine_masks(*image.mask, shape_, area, MASKAND);
        canvas_.compose({image.bitmap.get(), &shape_, nullptr}, area);
    }
}

void vqGrowingShape::complete() { canvas_.reveal(canvas_.bounds()); }

void vqGrowingShape::reset() {
    pix_mask_fill(shape_, shape_.bounds(), MASKINVISIBLE);
    canvas_.reset();
}
