/*
 * Creates and removes the one display that lies behind the others as a backdrop. The backfill is
 * painted into a bitmap first, then wrapped in a background picture and handed to a new
 * borderless, fixed display. Only the identifier of that display is remembered, and
 * display_free_backdrop uses it to find the display again.
 */
#include "display/backdrop.h"

#include "display/bitmap/load.h"
#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "display/blit/primitives.h"
#include "display/create.h"
#include "display/scene.h"
#include "display/screen.h"
#include "runtime/linked_files.h"

namespace {

using Type = vqBackfillType;

// An identifier, not a pointer, so a display that has been freed elsewhere is simply not found.
std::optional<vqObjectId> backdrop;

vqResult<vqPicture> backfill_picture(const vqBackfill& backfill) {
    if (backfill.brush_file.empty())
        return VQ_TRY(brush_images({backfill.brush})).picture;
    const vqLoadedPicture loaded =
        VQ_TRY(dt_load_picture(rt_resolve_linked_file(backfill.brush_file)));
    // Transparency applies to the Picture type alone; a texture is loaded opaque.
    return gfx_bitmap_from_argb(loaded.image, backfill.type == Type::Picture
                                                  ? backfill.picture_transparency
                                                  : NO_TRANSPARENCY);
}

vqError paint_picture(const vqBackfill& backfill, vqBitmap& bitmap) {
    vqPicture picture = VQ_TRY(backfill_picture(backfill));
    // Scaling comes before placing, because the position is worked out from the final picture
    // size.
    if (backfill.scale_picture)
        picture = image_scale(picture, rect_of(picture.size()), bitmap.size(), false);

    // The ground is painted first, so that it shows around the picture and through its mask. Two
    // colours give a gradient and a start colour alone a plain fill; an end colour alone paints
    // nothing.
    const bool has_colour = backfill.start_color != SETTING_NOT_GIVEN;
    if (has_colour && backfill.end_color != SETTING_NOT_GIVEN)
        DrawGradient(&bitmap, bitmap.bounds(), backfill.start_color, backfill.end_color, 0);
    else if (has_colour)
        gfx_rect_fill(&bitmap, bitmap.bounds(), backfill.start_color);

    const vqPoint place = gfx_resolve_position_in(
        bitmap.size(), {backfill.picture_x, backfill.picture_y}, picture.size());
    const vqBlitArea area = blit_whole(picture.size(), place);
    if (picture.mask)
        gfx_blt_mask(*picture.bitmap, picture.mask->view(), &bitmap, area);
    else
        gfx_blt_bitmap(*picture.bitmap, &bitmap, area);
    return VQ_OK;
}

vqError paint(const vqBackfill& backfill, vqBitmap& bitmap) {
    switch (backfill.type) {
    case Type::Color:
        gfx_rect_fill(&bitmap, bitmap.bounds(), backfill.start_color);
        return VQ_OK;
    case Type::Gradient:
        DrawGradient(&bitmap, bitmap.bounds(), backfill.start_color, backfill.end_color, 0);
        return VQ_OK;
    case Type::Texture:
        gfx_blit_tiled(bitmap, bitmap.bounds(), *VQ_TRY(backfill_picture(backfill)).bitmap);
        return VQ_OK;
    case Type::Picture:
        return paint_picture(backfill, bitmap);
    default:
        return ERR_BACKFILL;
    }
}

} // namespace

vqError display_create_backdrop(const vqBackfill& backfill, bool below_title_bar) {
    if (backfill.type == Type::None)
        return VQ_OK;
    // Leaves the desktop bar uncovered if asked to, except on a screen of the player's own. With a
    // bar of 24 on a screen 1080 high, the backdrop starts at y = 24 and is 1056 high.
    const int32_t top = below_title_bar && !display_on_own_screen() ? host_desktop_bar_height() : 0;
    const vqSize size = {display_screen_size().width, display_screen_size().height - top};
    const vqPicture picture = {gfx_bitmap_new(size)};
    // Painting comes before the display is created, so a picture that fails to load leaves no
    // display behind.
    VQ_TRY(paint(backfill, *picture.bitmap));

    vqNewDisplay request;
    request.position = {0, top};
    request.size = size;
    request.flags = DISPLAY_BORDERLESS | DISPLAY_FIXED | DISPLAY_HIDE_POINTER;
    request.bgpic = bgpic_share(bgpic_node_create(object_id_automatic(), {picture, size}));
    request.backdrop = true;
    vqDisplay& display = *VQ_TRY(display_create(object_id_automatic(), request));
    display.own_bgpic = request.bgpic;
    // Reached only when creation succeeded, so a failed attempt leaves the remembered identifier
    // as it was.
    backdrop = display.id;
    return VQ_OK;
}

void display_free_backdrop() {
    vqDisplay* display = backdrop ? display_list().find(*backdrop) : nullptr;
    // Forgets the backdrop when it is gone or has just been freed. If freeing fails, the
    // identifier stays, and a later call can try again.
    if (!display || display_free(*display) == VQ_OK)
        backdrop.reset();
}
