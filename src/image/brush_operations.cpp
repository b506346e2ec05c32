// The commands that change the picture of a brush.
#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "image/brush.h"
#include "image/commands.h"
#include "image/transform.h"
#include "kernels/colour.h"
#include "runtime/command.h"

namespace {

// For the commands whose one argument is the brush.
vqResult<vqBrush*> sole_brush_for_change(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return brush_for_change(rt_get_object_id_arg(L, 1));
}

uint8_t read_level(vqState* L, int index) {
    // The result is clamped whatever number the script gives, so callers need no range check
    // before they tint or blend with it.
    return xform_clamp_level(
        rt_get_number_or_percent(L, index, 255, vqPercentRange::UpTo100).value);
}

void replace_picture(vqBrush& brush, vqPicture picture) {
    // The size is read before the move, because afterwards the parameter has given up its
    // contents. Setting both fields together keeps brush.size in step with the picture.
    brush.size = picture.size();
    brush.picture = std::move(picture);
}

vqError brush_transform(vqObjectId id, const vqMatrix& matrix, bool smooth) {
    vqBrush& brush = *VQ_TRY(brush_for_change(id));
    replace_picture(brush, image_transform(brush.picture, rect_of(brush.size), matrix, smooth));
    return VQ_OK;
}

// A rectangle of the brush, at a position that may be special.
vqResult<vqRect> region_of(const vqBrush& brush, vqPoint position, vqSize size) {
    // A special position is resolved against the brush first, and the rectangle is cut second.
    // Callers must use the rectangle that comes back, not the one they asked for, and pass on a
    // failure.
    return gfx_cut_region(rect_at(gfx_resolve_position_in(brush.size, position, size), size),
                          brush.size);
}

std::optional<int32_t> read_colour_entry(vqState* L, int table, int32_t index) {
    vm_raw_geti(L, table, index);
    std::optional<int32_t> colour;
    // A missing entry skips the integer check and comes back as an empty optional, so the caller
    // can tell it from a number.
    if (vm_type(L, -1) != VM_TYPE_NIL)
        colour = vm_check_int_named(L, -1, "colortable");
    vm_pop(L);
    return colour;
}

vqResult<std::vector<vqColourPair>> read_colour_pairs(vqState* L, int table) {
    // A list ends at a missing entry or at an explicit -1, so -1 cannot be a colour to replace.
    constexpr int32_t END = -1;
    vm_check_table(L, table);
    std::vector<vqColourPair> pairs;
    // Entries count from 0, a pair at a time. The entries 5, 7, 9, 11 and then nil give the pairs
    // (5, 7) and (9, 11), and the read at index 4 ends the loop.
    for (int32_t index = 0;; index += 2) {
        const int32_t from = read_colour_entry(L, table, index).value_or(END);
        if (from == END)
            return pairs;
        // Only the first half of a pair can end the list. A colour at index 2 with nothing at 3
        // makes the whole list fail.
        const std::optional<int32_t> to = read_colour_entry(L, table, index + 1);
        if (!to)
            return ERR_WRONG_USAGE;
        pairs.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(*to)});
    }
}

} // namespace

// TransformBrush(id, a, b, c, d[, smooth])
int cmd_transform_brush(vqState* L) {
    rt_check_arg_count(L, 5, 6);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const std::array elements = {vm_check_number(L, 2), vm_check_number(L, 3),
                                 vm_check_number(L, 4), vm_check_number(L, 5)};
    const bool smooth = rt_opt_int_arg(L, 6, 0) != 0;
    return brush_transform(id, VQ_TRY(xform_checked_matrix(elements)), smooth);
}

// RotateBrush(id, angle[, scale x[, scale y[, smooth]]])
int cmd_rotate_brush(vqState* L) {
    rt_check_arg_count(L, 2, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t angle = rt_get_int_arg(L, 2);
    // Each scale has its own default of 1: giving only scale x as 2 leaves scale y at 1.
    const vqScale scale = {vm_opt_number(L, 3, 1), vm_opt_number(L, 4, 1)};
    const bool smooth = rt_opt_int_arg(L, 5, 0) != 0;
    // Asked first, so that an active brush is reported as such even when a scale is zero as well.
    VQ_TRY(brush_check_not_active(id));
    if (scale.x == 0 || scale.y == 0)
        return ERR_WRONG_USAGE;
    return brush_transform(id, xform_compute_matrix({}, {}, scale, angle), smooth);
}

// ScaleBrush(id, width, height[, smooth])
int cmd_scale_brush(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool smooth = rt_opt_int_arg(L, 4, 0) != 0;
    // The lookup has to precede the size arguments, since both reading them and keeping the aspect
    // ratio need the present size.
    vqBrush& brush = *VQ_TRY(brush_for_change(id));
    const vqSize size =
        VQ_TRY(gfx_resolve_keep_aspect(brush.size, rt_get_scaled_size_args(L, 2, brush.size)));
    // Asking for the present size leaves the picture untouched and spares a resampling.
    if (size != brush.size)
        replace_picture(brush, image_scale(brush.picture, rect_of(brush.size), size, smooth));
    return 0;
}

// CropBrush(id, x, y, width, height)
int cmd_crop_brush(vqState* L) {
    rt_check_arg_count(L, 5, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint position = rt_get_point_args(L, 2);
    const vqSize size = rt_get_size_args(L, 4);
    VQ_TRY(brush_check_not_active(id));
    if (size.empty())
        return ERR_SIZE_NOT_POSITIVE;
    vqBrush& brush = *VQ_TRY(brush_for_change(id));
    const vqRect region = VQ_TRY(region_of(brush, position, size));
    replace_picture(brush, image_copy_region(brush.picture, region));
    return 0;
}

// FlipBrush(id, horizontal)
int cmd_flip_brush(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool horizontal = rt_get_int_arg(L, 2) != 0;
    // Flipped in place. Width and height stay the same, so brush.size needs no update.
    pix_flip(VQ_TRY(brush_for_change(id))->picture.view(), horizontal ? Axis::X : Axis::Y);
    return 0;
}

// TintBrush(id, colour, level)
int cmd_tint_brush(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const uint32_t colour = vm_check_int(L, 2);
    // Only the bitmap is handed on, so the mask and the alpha channel stay as they are.
    vqBitmap& bitmap = *VQ_TRY(brush_for_change(id))->picture.bitmap;
    image_tint_rect(bitmap, bitmap.bounds(), colour, read_level(L, 3));
    return 0;
}

// MixBrush(id, source, level)
int cmd_mix_brush(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqObjectId source_id = rt_get_object_id_arg(L, 2);
    vqBitmap& bitmap = *VQ_TRY(brush_for_change(id))->picture.bitmap;
    const vqBrush& source = *VQ_TRY(brush_find(source_id));
    image_blend(source.picture, bitmap, blit_whole(source.size), read_level(L, 3));
    return 0;
}

// BrushToGray(id)
int cmd_brush_to_gray(vqState* L) {
    pix_gray(*VQ_TRY(sole_brush_for_change(L))->picture.bitmap);
    return 0;
}

// InvertBrush(id)
int cmd_invert_brush(vqState* L) {
    pix_invert(*VQ_TRY(sole_brush_for_change(L))->picture.bitmap);
    return 0;
}

// ReplaceColors(id, {from, to, from, to, ...})
int cmd_replace_colors(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    // Tested apart from the lookup below, because an empty list of pairs never gets that far.
    VQ_TRY(brush_check_not_active(id));
    const std::vector<vqColourPair> pairs = VQ_TRY(read_colour_pairs(L, 2));
    if (!pairs.empty())
        pix_replace_colors(*VQ_TRY(brush_for_change(id))->picture.bitmap, pairs);
    return 0;
}

// FloodFill(id, x, y, border colour, fill colour)
int cmd_flood_fill(vqState* L) {
    rt_check_arg_count(L, 3, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint position = rt_get_point_args(L, 2);
    const uint32_t border = vm_check_int(L, 4);
    const uint32_t fill = vm_check_int(L, 5);
    vqBrush& brush = *VQ_TRY(brush_for_change(id));
    // The seed is treated as a region of one pixel, so special positions work here too, and a
    // point that region_of refuses ends the command before anything is filled.
    const vqPoint seed = VQ_TRY(region_of(brush, position, {1, 1})).origin();
    pix_flood_fill(*brush.picture.bitmap, seed, border, fill);
    return 0;
}

// SetBrushTransparency(id, colour)
int cmd_set_brush_transparency(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t colour = vm_check_int(L, 2);
    vqBrush& brush = *VQ_TRY(brush_for_change(id));
    vqPicture& picture = brush.picture;
    picture.mask =
        colour == NO_TRANSPARENCY ? nullptr : image_colorkey_mask(*picture.bitmap, colour);
    // The colour key becomes the brush's one source of transparency, so an alpha channel goes even
    // when NO_TRANSPARENCY is given. The colour is noted next, to agree with the mask made from
    // it.
    picture.alpha = nullptr;
    brush.transparent_colour = colour;
    return 0;
}

// DeleteMask(id)
int cmd_delete_mask(vqState* L) {
    vqBrush& brush = *VQ_TRY(sole_brush_for_change(L));
    brush.picture.mask = nullptr;
    // Reset along with the mask, or the brush would still name a transparent colour that no longer
    // has a mask.
    brush.transparent_colour = NO_TRANSPARENCY;
    return 0;
}

// DeleteAlphaChannel(id)
int cmd_delete_alpha_channel(vqState* L) {
    VQ_TRY(sole_brush_for_change(L))->picture.alpha = nullptr;
    return 0;
}

// InvertMask(id)
int cmd_invert_mask(vqState* L) {
    const vqBrush& brush = *VQ_TRY(sole_brush_for_change(L));
    // Without a mask there are no bytes to invert, and the pointer must not be followed.
    if (!brush.picture.mask)
        return ERR_WRONG_USAGE;
    pix_invert_bytes(brush.picture.mask->view());
    return 0;
}

// InvertAlphaChannel(id)
int cmd_invert_alpha_channel(vqState* L) {
    const vqBrush& brush = *VQ_TRY(sole_brush_for_change(L));
    if (!brush.picture.alpha)
        return ERR_WRONG_USAGE;
    pix_invert_bytes(brush.picture.alpha->view());
    return 0;
}
