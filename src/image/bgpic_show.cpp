#include "image/bgpic_show.h"

#include "base/scope.h"
#include "display/async_draw.h"
#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/resize.h"
#include "image/scene.h"
#include "runtime/command.h"

namespace {

vqImageSet scaled_base(const vqBGPic& bgpic, vqSize size, bool smooth) {
    return {image_scale(bgpic.base.picture, rect_of(bgpic.base.size), size, smooth), size};
}

void repaint_composite(vqDisplay& display, const vqBGPic& bgpic) {
    layers_redraw_rect(display, bgpic, *display.composite, rect_of(bgpic.current.size),
                       REDRAW_FROM_DISPLAY_BUFFER);
}

vqError scale_scene(vqDisplay& display, vqBGPic& bgpic, bool reallocate_buffers) {
    if (bgpic.script.size != display.scale_size)
        return bgpic_scale_to_display(display, bgpic, reallocate_buffers);
    display.set_scale_factors(bgpic.script.size);
    bgpic_reset_bitmaps(display, bgpic, reallocate_buffers);
    return VQ_OK;
}

} // namespace

vqError bgpic_display(vqObjectId id, vqPoint position) {
    return display_switch_bgpic(*current_output.display, *VQ_TRY(bgpic_find(id)), position, true);
}

vqResult<vqSceneChange> bgpic_display_for_transition(vqObjectId id, vqPoint position) {
    vqDisplay& display = *current_output.display;
    vqBGPic& bgpic = *VQ_TRY(bgpic_find(id));

    repaint_composite(display, *display.bgpic);
    vqPicture before = picture_clone(*display.composite);
    VQ_TRY(display_switch_bgpic(display, bgpic, position, false));
    if (before.size() != bgpic.current.size)
        before = image_scale(before, rect_of(before.size()), bgpic.current.size, false);

    const vqPicture after = picture_clone(*bgpic_composite_bitmap(display, bgpic));
    gfx_refresh_display_rect(*before.bitmap, display, blit_whole(before.size()), vqRefresh::Scaled);
    return vqSceneChange{before.bitmap, after.bitmap};
}

vqError bgpic_scale(vqBGPic& bgpic, vqSize size, bool smooth) {
    std::pair sets = VQ_TRY(bgpic_scaled_sets(bgpic, size, smooth));
    bgpic_swap_sets(bgpic, sets);
    return VQ_OK;
}

vqResult<std::pair<vqImageSet, vqImageSet>> bgpic_scaled_sets(const vqBGPic& bgpic, vqSize size,
                                                              bool smooth) {
    size = VQ_TRY(gfx_resolve_keep_aspect(bgpic.script.size, size));
    if (size == bgpic.script.size)
        return std::pair(bgpic.script, bgpic.current);
    const vqImageSet scaled = scaled_base(bgpic, size, smooth);
    return std::pair(scaled, scaled);
}

void bgpic_swap_sets(vqBGPic& bgpic, std::pair<vqImageSet, vqImageSet>& sets) noexcept {
    std::swap(bgpic.script, sets.first);
    std::swap(bgpic.current, sets.second);
}

vqError bgpic_scale_to_display(vqDisplay& display, vqBGPic& bgpic, bool reallocate_buffers) {
    bgpic.current = scaled_base(bgpic, display.scale_size, display.smooth_scale());
    display.set_scale_factors(bgpic.script.size);
    if (reallocate_buffers)
        bgpic_fill_display_buffers(display, bgpic, true);
    return layers_rescale_all(display, bgpic);
}

void bgpic_reset_bitmaps(vqDisplay& display, vqBGPic& bgpic, bool reload) {
    bgpic.current = bgpic.script;
    if (reload)
        bgpic_fill_display_buffers(display, bgpic, true);
    layers_unscale_all(bgpic);
}

vqError bgpic_apply_display_scale(vqDisplay& display, vqBGPic& bgpic) {
    display.scaled_shape = {};
    if (!display.scaling()) {
        display.scale_x = display.scale_y = 1;
        return VQ_OK;
    }
    display.set_scale_factors(bgpic.script.size);
    if (display.layer_scaling())
        return bgpic.current.size == display.scale_size
                   ? VQ_OK
                   : bgpic_scale_to_display(display, bgpic, false);
    if (bgpic.base.picture.has_transparency()) {
        display.scaled_shape =
            scaled_base(bgpic, display.scale_size, display.smooth_scale()).picture;
        display.scaled_shape.bitmap = nullptr;
    }
    return VQ_OK;
}

void bgpic_fill_display_buffers(vqDisplay& display, const vqBGPic& bgpic, bool reallocate) {
    const vqSize size = bgpic.current.size;
    if (reallocate)
        std::tie(display.buffer, display.composite) =
            std::pair(gfx_bitmap_new(size), gfx_bitmap_new(size));
    gfx_blt_bitmap(*bgpic.current.picture.bitmap, display.buffer.get(), blit_whole(size));
    if (display.auto_scaling())
        gfx_blt_bitmap(*display.buffer, display.composite.get(), blit_whole(size));
}

std::shared_ptr<vqBitmap> bgpic_composite_bitmap(vqDisplay& display, const vqBGPic& bgpic) {
    if (bgpic.layers.empty() && bgpic.sprites.empty())
        return display.buffer;
    repaint_composite(display, bgpic);
    return display.composite;
}

std::shared_ptr<vqBitmap> bgpic_render_layers(const vqBGPic& bgpic, vqRect area) {
    vqDisplay& display = *current_output.display;
    const bool scaled = display.layer_scaling();
    const std::shared_ptr<vqBitmap> bitmap =
        &bgpic == display.bgpic && !scaled ? display.composite : gfx_bitmap_new(bgpic.script.size);
    layers_redraw_rect(display, bgpic, *bitmap, area, scaled ? REDRAW_UNSCALED : REDRAW_ALL);
    return bitmap;
}

vqError bgpic_apply_layer_scale(vqDisplay& display) {
    if (vqBGPic* incoming = asyncdraw_query_any()) {
        incoming->layers_changed = true;
        VQ_TRY(scale_scene(display, *incoming, false));
    }
    return scale_scene(display, *display.bgpic, true);
}

vqResult<vqResized> bgpic_resize_under_layer_scaling(vqDisplay& display, const vqResize& request) {
    vqBGPic& bgpic = *display.bgpic;
    vqResized resized = vqResized::of(display);
    if (bgpic.script.size == request.size)
        return resized;
    const bool shown_unscaled = bgpic.current.picture.bitmap == bgpic.base.picture.bitmap ||
                                bgpic.current.picture.bitmap == bgpic.script.picture.bitmap;
    resized.sets.first = {
        image_scale(bgpic.base.picture, rect_of(bgpic.base.size), request.size, request.smooth),
        request.size};
    std::tie(resized.scale_x, resized.scale_y) = display.scale_factors_for(request.size);
    resized.swap(display);
    if (!shown_unscaled)
        return resized;
    // The picture and its layers are scaled to the display now; the record keeps what they showed.
    bool scaled = false;
    const vqScopeExit undo([&] {
        if (!scaled)
            resized.swap(display);
    });
    VQ_TRY(bgpic_scale_to_display(display, bgpic, false));
    scaled = true;
    if (!request.quiet)
        display_refresh(display);
    return resized;
}
