/*
 * Creates, selects, transforms and frees the regions that limit drawing. A script's arguments or a
 * transformation first become an Outline, which make_region cuts at (0, 0) and turns into a region
 * with a mask of its own. The list `regions` holds those made by script under their ids, while
 * clipregion_transform returns new ones without adding them to it. Selecting a region stores it in
 * the current scene and moves the display's cursor and margins to fit.
 */
#include "display/clip_region.h"

#include "display/bitmap/transform.h"
#include "display/display.h"
#include "display/scene.h"
#include "kernels/planes.h"
#include "runtime/command.h"

namespace {

// The script calls this type SHAPE.
constexpr vqObjectType SHAPE = vqObjectType::Mask;
constexpr vqObjectId NO_REGION[] = {{0}, {-1}};

vqObjectList<vqClipRegion> regions(ERR_CLIP_REGION_NOT_FOUND);

// A region of what lies right of and below (0, 0), with a shape of its own.
vqClipRegionPtr make_region(vqRect rect, const vqMask* shape) {
    // For x = -10 and a width of 30, the corner becomes 0 and the width 20, and the shape is then
    // read from its column 10 onwards.
    const vqPoint corner{std::max(rect.x, 0), std::max(rect.y, 0)};
    const vqSize size{saturate_to_int32(rect.right() - corner.x),
                      saturate_to_int32(rect.bottom() - corner.y)};
    auto region = std::make_shared<vqClipRegion>();
    region->rect = rect_at(corner, size);
    // Copying the mask keeps the region independent of the brush it came from. Nothing is copied
    // if no part of the rectangle remains.
    if (shape && !size.empty())
        region->shape =
            image_copy_region({nullptr, shape, nullptr}, rect_at(corner - rect.origin(), size))
                .mask;
    return region;
}

// Scenes and sprite instances let go of the region first. One that layers still use is retired
// instead of removed, and clipregion_purge_unused applies the same test later.
void clipregion_free(vqClipRegion& region) {
    bgpic_drop_clip_region(region);
    sprite_instances_drop_clipregion(region);
    if (layers_use_clip_region(region))
        regions.retire(region);
    else
        regions.remove(region.id);
}

// An area not yet cut at (0, 0). Without a shape it is a plain rectangle; with one, the shape's
// top-left pixel lies at the rectangle's origin.
struct Outline {
    vqRect rect;
    std::shared_ptr<vqMask> shape = nullptr;
};

vqResult<Outline> read_outline(vqState* L) {
    const auto number = [&](int index) { return to_int32(vm_check_number(L, index)); };
    const vqObjectType type{number(2)};
    if (type == vqObjectType::Box)
        return Outline{{number(3), number(4), number(5), number(6)}};
    if (type != SHAPE)
        return ERR_WRONG_USAGE;

    const vqImageSet brush = VQ_TRY(brush_images(rt_get_object_id_arg(L, 3)));
    const vqPoint position{number(4), number(5)};
    if (!brush.picture.mask)
        return ERR_NO_MASK;
    // The mask is still the brush's own here; make_region takes the copy.
    return Outline{rect_at(position, brush.size), brush.picture.mask};
}

Outline transform_shape(const vqClipRegion& region, const vqClipTransform& transform) {
    const vqPlacedPicture placed =
        xform_build_image({nullptr, region.shape.get(), nullptr}, rect_of(region.rect.size()),
                          region.rect.origin(), transform.anchor, transform.matrix, false);
    return {placed.area, placed.picture.mask};
}

// Uses only the diagonal of the matrix, so it suits no turned or sheared box. Positions scale from
// (0, 0) and not about the anchor: with a factor of 2, x = 10 and width 50 become 20 and 100.
Outline scale_box(vqRect box, const vqMatrix& matrix) {
    return {{to_int32(box.x * matrix.a), to_int32(box.y * matrix.d), to_int32(box.width * matrix.a),
             to_int32(box.height * matrix.d)}};
}

// A box that is turned or sheared becomes a shape.
Outline turn_box(vqRect box, const vqClipTransform& transform) {
    // The position comes from position_matrix and the shape from `matrix`, as the two can differ.
    const vqPoint position =
        gfx_transform_bounds(box, transform.anchor, transform.position_matrix).origin();
    auto corners = rect_corner_pixels(box.size());
    // This also moves the corners so that they start at (0, 0), which the polygon fill below
    // relies on.
    const vqSize size =
        xform_points(transform.matrix, transform.anchor, box.size(), corners).size();
    const Outline outline{rect_at(position, size), gfx_mask_new(size)};
    pix_fill_polygon_mask(*outline.shape, corners);
    return outline;
}

} // namespace

vqResult<vqClipRegionPtr> clipregion_find(vqObjectId id) {
    return regions.share(*VQ_TRY(regions.require(id)));
}

size_t clipregion_count() { return regions.size(); }

vqClipRegionPtr clipregion_transform(const vqClipRegion& region, vqClipTransform transform) {
    const vqDisplay& display = *current_output.display;
    // Replaces both matrices with the display's scale. That is diagonal, so a box stays a box.
    if (transform.display_only)
        transform.matrix = transform.position_matrix =
            vqMatrix::scaling(display.scale_x, display.scale_y);

    // A box that stays a box needs no mask, so the size test does not apply to it. For the others
    // it runs before any mask is made.
    const bool needs_mask = region.shape || !transform.matrix.is_diagonal();
    if (needs_mask &&
        !gfx_is_worth_rendering(xform_image_size(transform.matrix, region.rect.size())))
        throw std::bad_alloc();

    Outline outline = region.shape                     ? transform_shape(region, transform)
                      : transform.matrix.is_diagonal() ? scale_box(region.rect, transform.matrix)
                                                       : turn_box(region.rect, transform);
    // The position is worked out unscaled and then multiplied by the display's scale: 40 at a
    // scale of 1.5 gives 60. With display_only the matrix has already done this, and a second time
    // would scale it twice.
    if (transform.layer_scaled && !transform.display_only) {
        const vqRect unscaled =
            gfx_transform_bounds(region.rect, transform.anchor, transform.position_matrix);
        outline.rect.x = to_int32(unscaled.x * display.scale_x);
        outline.rect.y = to_int32(unscaled.y * display.scale_y);
    }
    return make_region(outline.rect, outline.shape.get());
}

void clipregion_purge_unused() { regions.purge(layers_use_clip_region); }

void clipregion_free_all() { regions.clear(); }

// CreateClipRegion(id, #BOX, x, y, width, height) or CreateClipRegion(id, #SHAPE, brush, x, y)
int cmd_create_clip_region(vqState* L) {
    rt_check_arg_count(L, 2, ANY_ARG_COUNT);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    // The old region goes before the outline is read, so it is gone even if the call then fails.
    if (vqClipRegion* old = regions.find(id))
        clipregion_free(*old);

    const Outline outline = VQ_TRY(read_outline(L));
    const vqSize size = outline.rect.size();
    const vqRect rect =
        rect_at(gfx_resolve_position_in(bgpic_script_set(*current_output.target).size,
                                        outline.rect.origin(), size),
                size);
    // Something must remain right of and below (0, 0). A width of 20 at x = -20 ends at 0 and is
    // refused; at x = -19 one column is left.
    if (rect.right() < 1 || rect.bottom() < 1)
        return ERR_WRONG_USAGE;
    regions.add(id, make_region(rect, outline.shape.get()));
    return rt_return_new_id(L, id);
}

// SetClipRegion(id), or with 0 or #NONE no region
int cmd_set_clip_region(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    vqDisplay& display = *current_output.display;
    vqBGPic& target = *current_output.target;
    if (display.output_kind == vqObjectType::Mask ||
        display.output_kind == vqObjectType::AlphaChannel)
        return ERR_WRONG_USAGE;

    vqClipRegionPtr region;
    vqRect area = rect_of(bgpic_script_set(target).size);
    if (std::ranges::count(NO_REGION, id) == 0) {
        region = VQ_TRY(clipregion_find(id));
        // Left and top need no test, since make_region keeps them at 0 or more. Failing here
        // leaves the scene's present region in force.
        if (region->rect.right() > area.width || region->rect.bottom() > area.height)
            return ERR_CLIP_REGION_TOO_LARGE;
        area = region->rect;
    }
    // With no region chosen the pointer is null, which removes the clipping.
    bgpic_clip(target) = std::move(region);
    // The right margin is the last column inside: x = 10 and width 100 give 109.
    display.cursor = {.x = area.x, .left_margin = area.x, .right_margin = area.x + area.width - 1};
    return 0;
}

// FreeClipRegion(id)
int cmd_free_clip_region(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    clipregion_free(*VQ_TRY(regions.require(rt_get_object_id_arg(L, 1))));
    return 0;
}
