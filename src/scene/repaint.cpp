/*
 * Rebuilds a rectangle of a background picture from the bottom up: background, layers, then
 * sprites. layers_redraw_rect() composes it in a given bitmap, and layers_redraw_clipped() does so
 * in the display's composite and then refreshes the display from that. layers_refresh_rect()
 * decides by the kind of output whether to repaint now or to note the area as damage.
 * damage_list_flush() cuts, merges and repaints the areas of a list.
 */
#include "scene/repaint.h"

#include <numeric>
#include <span>

#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/display.h"
#include "platform/debug.h"
#include "scene/layers/layer.h"

namespace {

void paint(vqPictureRef picture, vqBitmap& target, vqBlitArea area, const vqClipRegion* clip) {
    SafeBlt(picture, &target, area, target.size(), BLIT_PRIVATE | BLIT_IGNORE_SPRITES, clip);
}

void paint_translucent(vqPictureRef picture, vqBitmap& target, vqBlitArea area, uint8_t level,
                       const vqClipRegion* clip) {
    if (!clip || !clip->shape)
        return image_blend(picture, target, area, level);
    // The blend takes no clip region. So it is done on a copy of the target's pixels, and the
    // result is painted through the clip.
    const vqPicture blended = image_copy_region(target, area.target());
    image_blend(picture, *blended.bitmap, {area.from, {}, area.size}, level);
    paint(blended, target, blit_whole(area.size, area.to), clip);
}

void paint_layer(const vqLayer& layer, const vqDrawRequest& request, vqBitmap& target,
                 vqRect bounds) {
    const vqClipRegion* clip = request.clip.get();
    vqBlitArea area = request.visible_part(bounds);
    if (area.empty())
        return;
    vqPicture picture = layer_get_shown_images(layer, request);
    area = area.clipped_to_source(rect_of(picture.size()));
    if (area.empty())
        return;

    // Tinted in a copy, so that the layer's own image keeps its colours. The copy begins at the
    // area's corner, so area.from must be reset before area.source() is used again for the tint.
    if (layer.tint != 0) {
        picture = image_copy_region(picture, area.source());
        area.from = {};
        image_tint_rect(*picture.bitmap, area.source(), layer.tint_colour, layer.tint);
    }
    if (layer.transparency != 0)
        paint_translucent(picture, target, area, 255 - layer.transparency, clip);
    else
        paint(picture, target, area, clip);
}

void paint_sprite(const vqSpriteInstance& instance, vqBitmap& target, vqRect bounds) {
    const vqBlitArea area =
        blit_whole(instance.area.size(), instance.area.origin()).clipped_to_target(bounds);
    if (!area.empty())
        paint(instance.sprite->image(instance.frame - 1), target, area, instance.clip.get());
}

// Whether the layer alone decides every pixel of `bounds`: it is painted over all of it, without a
// plane, a clip region or transparency.
bool covers(const vqLayer& layer, const vqDrawRequest& request, vqRect bounds) {
    // A wrong true would leave stale pixels in the target, while a false only costs extra
    // painting. Hence anything in doubt counts as not covering.
    if (!layer.is_painted() || layer.transparency != 0 || request.clip)
        return false;
    const vqBlitArea area = request.visible_part(bounds);
    if (area.target() != bounds)
        return false;
    const vqPicture picture = layer_get_shown_images(layer, request);
    if (!picture.bitmap || picture.has_transparency())
        return false;
    return area.clipped_to_source(rect_of(picture.size())).target() == bounds;
}

// REDRAW_UNSCALED outranks the other flags, and REDRAW_FROM_PICTURE outranks
// REDRAW_FROM_DISPLAY_BUFFER. Without flags, the display's own background picture is read from the
// display buffer and others from their current picture.
const vqBitmap& background(const vqDisplay& display, const vqBGPic& bgpic, unsigned flags) {
    if (flags & REDRAW_UNSCALED)
        return *bgpic.script.picture.bitmap;
    const bool from_buffer = (flags & REDRAW_FROM_DISPLAY_BUFFER) || &bgpic == display.bgpic;
    return from_buffer && !(flags & REDRAW_FROM_PICTURE) ? *display.buffer
                                                         : *bgpic.current.picture.bitmap;
}

// One pass only: what overlaps a rectangle just because that has grown may be painted twice.
void merge_overlapping(vqDamageList& damage) {
    // A swallowed rectangle stays in the list as an empty one, which overlaps nothing and which
    // layers_redraw_clipped() skips. Spans of 0 to 10 and 5 to 15 become 0 to 15 and an empty one.
    for (vqRect& grown : damage)
        for (vqRect& other : damage)
            if (&other != &grown && !rect_intersect(grown, other).empty())
                grown = rect_unite(grown, std::exchange(other, {}));
}

} // namespace

void layers_redraw_rect(vqDisplay& display, const vqBGPic& bgpic, vqBitmap& target, vqRect area,
                        unsigned flags) {
    if (area.empty())
        return plat_debug_print("ERROR! REDRAW CALLED WITH WIDTH/HEIGHT <= 0\n");
    // Such an area is refused, not cut, so a caller that may have one must cut it first, as
    // layers_redraw_clipped() does.
    if (area.x < 0 || area.y < 0)
        return plat_debug_print("ERROR! REDRAW CALLED WITH NEGATIVE X/Y COORDINATES\n");

    const bool unscaled = flags & REDRAW_UNSCALED;
    area = rect_intersect(area, rect_of(unscaled ? bgpic.script.size : bgpic.current.size));
    area = rect_intersect(area, target.bounds());
    if (!(flags & REDRAW_ONLY_SPRITES)) {
        const auto request = [unscaled](const vqLayer& layer) -> const vqDrawRequest& {
            return unscaled ? *layer.transformed : *layer.display;
        };
        // What lies under a layer that covers the area would only be painted over.
        ptrdiff_t first = std::ssize(bgpic.layers) - 1;
        while (first >= 0 && !covers(*bgpic.layers[first], request(*bgpic.layers[first]), area))
            --first;
        // No layer covers the area, so painting starts with the background. Otherwise it starts
        // with the covering layer itself: if that is number 3 of 0 to 4, only 3 and 4 are painted.
        if (first < 0) {
            gfx_blt_bitmap(background(display, bgpic, flags), &target, blit_in_place(area));
            first = 0;
        }
        for (const auto& layer : std::span(bgpic.layers).subspan(first))
            if (layer->is_painted())
                paint_layer(*layer, request(*layer), target, area);
    }
    if (!(flags & REDRAW_NO_SPRITES))
        for (const vqSpriteInstance& instance : bgpic.sprites)
            paint_sprite(instance, target, area);
}

// An area that lies wholly outside the background picture is dropped without a message. The
// display is refreshed only after the composite is complete, so half-painted layers do not show.
void layers_redraw_clipped(vqDisplay& display, vqRect area) {
    area = rect_intersect(area, rect_of(display.bgpic->current.size));
    if (area.empty())
        return;
    layers_redraw_rect(display, *display.bgpic, *display.composite, area);
    gfx_refresh_display_rect(*display.composite, display, blit_in_place(area),
                             display.auto_scaling() ? vqRefresh::Scaled : vqRefresh::Unscaled);
}

void layers_redraw_clipped(vqRect area) { layers_redraw_clipped(*current_output.display, area); }

// For a selected background picture the area is only noted, uncut. With other kinds of output,
// nothing is painted or noted.
void layers_refresh_rect(vqRect area) {
    vqDisplay& display = *current_output.display;
    if (display.output_kind == vqObjectType::Display)
        layers_redraw_clipped(display, area);
    else if (display.output_kind == vqObjectType::BGPic)
        display.damage.push_back(area);
}

void layer_redraw_area(const vqLayer& layer) { layers_refresh_rect(layer.display->screen); }

void damage_list_flush(vqDamageList& damage) {
    // Beyond this many, one repaint of everything costs less than comparing them all.
    constexpr size_t MAX_SEPARATE_AREAS = 1024;

    // Takes the areas out first, so the caller's list is left empty and anything added to it
    // during the repaints is kept for the next flush.
    vqDamageList areas = std::exchange(damage, {});
    for (vqRect& area : areas)
        area = rect_intersect(area, rect_of(current_output.display->bgpic->current.size));
    // Merging compares each area with each other one, which for 1025 of them would be over a
    // million comparisons.
    if (areas.size() > MAX_SEPARATE_AREAS)
        areas = {std::accumulate(areas.begin(), areas.end(), vqRect{}, rect_unite)};
    merge_overlapping(areas);
    for (const vqRect area : areas)
        layers_redraw_clipped(area);
}

void layers_refresh_rects(vqDamageList damage) {
    if (current_output.display->output_kind == vqObjectType::Display)
        damage_list_flush(damage);
    else
        std::ranges::for_each(damage, layers_refresh_rect);
}

// Finds the instances by the region's address, in background pictures that are not shown too.
// Their whole areas are collected, since what the clip hid now appears. The repaint waits until
// the last instance has let go of the region, and with none affected the empty area makes it do
// nothing.
void sprite_instances_drop_clipregion(const vqClipRegion& region) {
    for (vqBGPic& bgpic : bgpic_list().all()) {
        vqRect freed;
        for (vqSpriteInstance& instance : bgpic.sprites) {
            if (instance.clip.get() == &region) {
                instance.clip = nullptr;
                freed = rect_unite(freed, instance.area);
            }
        }
        if (vqDisplay* display = display_showing(bgpic))
            layers_redraw_clipped(*display, freed);
    }
}
