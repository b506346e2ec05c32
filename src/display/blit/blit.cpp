#include "display/blit/blit.h"

#include <vector>

#include "display/blit/window.h"
#include "display/clip_region.h"
#include "display/display.h"
#include "display/scene.h"
#include "kernels/blend.h"
#include "kernels/blit.h"
#include "platform/debug.h"

namespace {

// A blit once it has been clipped. Of `mask` and `alpha` one at most is there, and it already holds
// the shape of the clip region.
struct Blit {
    const vqBitmap* bitmap = nullptr;
    vqConstMaskView mask;
    vqConstAlphaView alpha;
    vqBlitArea area;
    vqBlitFlags flags = 0;

    bool has(vqBlitFlags flag) const { return (flags & flag) != 0; }
    bool is_opaque() const { return !mask && !alpha; }
};

// A plane that is addressed like the blit's source, good until the next call. Its memory only
// grows, so a shaped region costs no allocation a blit.
template <typename View>
View scratch_plane(vqSize size, ptrdiff_t pitch) {
    static std::vector<uint8_t> memory;
    memory.resize(std::max(memory.size(), static_cast<size_t>(pitch * size.height)));
    return {memory.data(), size, pitch};
}

void merge_shape(Blit& blit, const vqClipRegion& region) {
    const vqRect read = blit.area.source();
    const vqSize size{read.x + read.width, read.y + read.height};
    if (blit.alpha) {
        const auto merged = scratch_plane<vqAlphaView>(size, size.width);
        pix_merge_clip_shape(*region.shape, region.rect.origin(), blit.alpha, merged, blit.area);
        blit.alpha = merged;
    } else {
        const auto merged = scratch_plane<vqMaskView>(size, pix_mask_pitch(size.width));
        pix_merge_clip_shape(*region.shape, region.rect.origin(), blit.mask, merged, blit.area);
        blit.mask = merged;
    }
}

Blit prepare(vqPictureRef source, vqBlitArea area, vqBlitFlags flags, const vqClipRegion* region) {
    Blit blit{source.bitmap, view_of(source.mask), view_of(source.mask ? nullptr : source.alpha),
              area, flags};
    if (region && region->shape)
        merge_shape(blit, *region);
    return blit;
}

void draw_picture(const Blit& blit, vqBitmap& destination) {
    const vqConstPixelView pixels = view_of(blit.bitmap);
    if (blit.mask)
        pix_blit_mask(pixels, blit.mask, destination, blit.area);
    else if (blit.alpha)
        pix_alpha_blit(pixels, blit.alpha, destination, blit.area);
    else
        pix_blit(pixels, destination, blit.area);
}

// Under auto scaling the window is made from the composite buffer, so that follows the display's.
void draw_mirrored(const Blit& blit, vqDisplay& display, vqBitmap& destination) {
    draw_picture(blit, destination);
    if (&destination == display.buffer.get() && display.auto_scaling() && !blit.has(BLIT_PRIVATE))
        draw_picture(blit, *display.composite);
}

void draw_into_mask(const Blit& blit, vqMask& plane, vqMaskMode mode) {
    if (blit.mask)
        pix_combine_masks(blit.mask, plane, blit.area, mode);
    else if (blit.alpha)
        pix_alpha_to_mask(blit.alpha, plane, blit.area, mode);
    else
        pix_mask_fill(plane, blit.area.target(), mode);
}

void draw_into_alpha(const Blit& blit, vqAlpha& plane, const vqPlaneDrawing& drawing) {
    const uint8_t value = drawing.solid_alpha();
    const bool copies = drawing.alpha_intensity == VANILLACOPY;
    if (blit.mask)
        pix_mask_to_plane(blit.mask, plane, blit.area, value);
    else if (blit.alpha)
        pix_combine_planes(blit.alpha, plane, blit.area,
                           copies ? vqPlaneMode::Copy : vqPlaneMode::Value, value);
    else
        pix_plane_fill(plane, blit.area.target(), value);
}

// Into a selected object. The script's settings count only where a plane is selected by itself:
// beside a bitmap it takes the source's transparency as it is, and the colours are then not
// blended.
void draw_into_output(const Blit& blit, const vqPicture& output, vqBitmap* bitmap) {
    constexpr vqPlaneDrawing AS_IT_IS{MASKVANILLACOPY, VANILLACOPY};
    const vqPlaneDrawing& drawing = bitmap ? AS_IT_IS : gfx_plane_drawing;
    if (bitmap && blit.alpha && output.alpha)
        pix_blit(view_of(blit.bitmap), *bitmap, blit.area);
    else if (bitmap)
        draw_picture(blit, *bitmap);
    if (output.mask)
        draw_into_mask(blit, *output.mask, drawing.mask_mode);
    if (output.alpha)
        draw_into_alpha(blit, *output.alpha, drawing);
}

// The window's own pixels are never blended with, so only an opaque source can go there.
void draw_into_window(const Blit& blit, vqDisplay& display) {
    if (!blit.bitmap || !blit.is_opaque())
        return;
    const bool is_buffer =
        blit.bitmap == display.buffer.get() || blit.bitmap == display.composite.get();
    const bool scaled = is_buffer && display.auto_scaling() && !blit.has(BLIT_PRIVATE);
    gfx_refresh_display_rect(*blit.bitmap, display, blit.area,
                             scaled ? vqRefresh::Scaled : vqRefresh::Unscaled);
}

void draw_into_display(const Blit& blit, vqDisplay& display) {
    const vqRect rect = blit.area.target();
    const auto show = [&](const vqBitmap& buffer) {
        gfx_refresh_display_rect(buffer, display, blit_in_place(rect), vqRefresh::Scaled);
    };
    if (blit.has(BLIT_ALWAYS_TO_BUFFER) || (blit.has(BLIT_TO_BUFFER) && !display.layers_on)) {
        draw_mirrored(blit, display, *display.buffer);
        if (!blit.has(BLIT_NO_REFRESH))
            show(display.auto_scaling() ? *display.composite : *display.buffer);
    } else if (blit.has(BLIT_FROM_LAYERS) && display.layers_on) {
        layers_redraw_rect(display, *display.bgpic, *display.composite, rect);
        show(*display.composite);
    } else {
        draw_into_window(blit, display);
    }
}

// Puts the picture together in the composite buffer with the sprites on top. Repainting blits too,
// and may use the scratch plane, so the blit is prepared only when its turn has come.
void compose_under_sprites(vqDisplay& display, const vqBGPic& scene, vqPictureRef source,
                           vqBlitArea area, vqBlitFlags flags, const vqClipRegion* region) {
    vqBitmap& composite = *display.composite;
    if (flags & BLIT_TO_BUFFER) {
        draw_picture(prepare(source, area, flags, region), *display.buffer);
        layers_redraw_rect(display, scene, composite, area.target());
    } else {
        layers_redraw_rect(display, scene, composite, area.target(), REDRAW_NO_SPRITES);
        draw_picture(prepare(source, area, flags, region), composite);
        layers_redraw_rect(display, scene, composite, area.target(), REDRAW_ONLY_SPRITES);
    }
}

} // namespace

vqBlitArea gfx_clip_blit(vqBlitArea area, vqSize source_size, vqSize clip_size,
                         const vqClipRegion* region) {
    return area.clipped_to_source(rect_of(source_size))
        .clipped_to_target(region ? region->rect : rect_of(clip_size));
}

void SafeBlt(vqPictureRef source, vqBitmap* destination, vqBlitArea area, vqSize clip_size,
             vqBlitFlags flags, const vqClipRegion* region) {
    vqDisplay* display = current_output.display;
    if (!display && !(destination && (flags & BLIT_PRIVATE)))
        return plat_debug_print("ERROR! SAFEBLT() CALLED WITH DISPLAY=NULL!\n");
    if (area.from.x < 0 || area.from.y < 0)
        return;
    if (flags & BLIT_IGNORE_REGION)
        region = nullptr;
    area = gfx_clip_blit(area, source.size(), clip_size, region);
    if (area.empty())
        return;

    const vqBGPic* scene = current_output.target;
    if (display && !(flags & BLIT_IGNORE_SPRITES) && bgpic_sprites_in_rect(*scene, area.target())) {
        compose_under_sprites(*display, *scene, source, area, flags, region);
        return SafeBlt(*display->composite, destination, blit_in_place(area.target()),
                       bgpic_current_set(*scene).size, BLIT_DIRECT);
    }

    const Blit blit = prepare(source, area, flags, region);
    if (!display)
        draw_picture(blit, *destination);
    else if (destination && destination != display->output.bitmap.get())
        draw_mirrored(blit, *display, *destination);
    else if (destination || display->output_kind != vqObjectType::Display)
        draw_into_output(blit, display->output, destination);
    else
        draw_into_display(blit, *display);
}
