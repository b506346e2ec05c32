/*
 * Puts pieces of pictures either straight on the display or into a picture that a layer shows,
 * with layer_mode() choosing the path in each drawing call. The direct path shifts by origin_ and
 * blits; the layer path writes the bitmap, its mask or alpha plane, and revealed_, which remembers
 * where the image has arrived. Both paths widen touched_, one bounding rectangle in canvas
 * coordinates, which present() takes and clears. Layer mode needs attach_layer_picture before any
 * drawing, as that makes the picture and revealed_.
 */
#include "transition/canvas.h"

#include "base/scope.h"
#include "display/bitmap/transform.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/display.h"
#include "kernels/blit.h"
#include "kernels/resample.h"
#include "scene/layers/layer.h"

namespace {

bool starts_outside_source(vqBlitArea area) { return area.from.x < 0 || area.from.y < 0; }

void lay_over(vqPictureRef source, vqBitmap& target, vqBlitArea area) {
    SafeBlt(source, &target, area, target.size(), BLIT_DIRECT | BLIT_PRIVATE);
}

// A layer that is drawn directly goes to the window alone: the display's buffer holds what lies
// under the layers.
vqBlitFlags direct_flags(const vqStage& stage) {
    // With auto scaling the blit itself does not refresh, since present() refreshes the whole
    // composite once. A background picture is tested before a layer, so it goes to the buffer even
    // when the stage has a layer too.
    const vqBlitFlags refresh = stage.display->auto_scaling() ? +BLIT_NO_REFRESH : 0;
    return refresh | (stage.is_bgpic ? +BLIT_ALWAYS_TO_BUFFER : stage.layer ? 0 : +BLIT_TO_BUFFER);
}

void copy_coverage(vqPictureRef source, vqAlpha& plane, vqBlitArea area) {
    if (source.mask) {
        // The zero fill is what makes this a replacement: add_coverage makes the same
        // pix_mask_to_plane call without it, to keep what was there.
        pix_plane_fill(plane, area.target(), 0);
        pix_mask_to_plane(*source.mask, plane, area, 255);
    } else if (source.alpha) {
        pix_combine_planes(*source.alpha, plane, area, vqPlaneMode::Copy);
    } else {
        pix_plane_fill(plane, area.target(), 255);
    }
}

void add_coverage(vqPictureRef source, vqAlpha& plane, vqBlitArea area) {
    if (source.mask)
        pix_mask_to_plane(*source.mask, plane, area, 255);
    else if (source.alpha)
        pix_combine_planes(*source.alpha, plane, area, vqPlaneMode::Stencil);
    else
        pix_plane_fill(plane, area.target(), 255);
}

bool redraw_if_changed(vqDisplay& display, vqBGPic& bgpic, vqBitmap& bitmap) {
    // The flag is cleared as it is read, so one change causes one redraw however often this is
    // asked.
    if (!std::exchange(bgpic.layers_changed, false))
        return false;
    layers_redraw_rect(display, bgpic, bitmap, bitmap.bounds(), REDRAW_NO_SPRITES);
    return true;
}

} // namespace

vqAlpha tfx_alpha_plane(vqPictureRef picture) {
    vqAlpha plane(picture.size());
    add_coverage(picture, plane, blit_whole(picture.size()));
    return plane;
}

vqScenes vqCanvas::redraw_changed(vqScenes wanted) {
    vqScenes redrawn;
    if (!stage_.emulated_bgpic)
        return redrawn;
    if (wanted.old_picture && stage_.old_picture) {
        // The old picture is the scene without the layer, so the layer must be hidden while it is
        // rendered.
        const vqOverride hidden(stage_.layer->hidden, true);
        redrawn.old_picture =
            redraw_if_changed(*stage_.display, *stage_.scene, *stage_.old_picture);
    }
    if (wanted.image)
        redrawn.image = redraw_if_changed(*stage_.display, *stage_.emulated_bgpic, *image().bitmap);
    return redrawn;
}

void vqCanvas::reveal(vqRect piece) {
    // erase clips a piece to the canvas, where draw drops one with a negative position. Testing
    // that here makes such a piece do nothing in either direction.
    if (!takes_away())
        draw(image(), piece);
    else if (!starts_outside_source(blit_in_place(piece)))
        erase(piece);
}

void vqCanvas::draw(vqPictureRef source, vqBlitArea area) {
    if (layer_mode())
        draw_into_layer(source, area, Merge::No);
    else
        draw_direct(source, area);
}

void vqCanvas::draw_scaled(const vqBitmap& source, vqRect from, vqRect to) {
    if (from.empty() || to.empty())
        return;
    // The short way scales straight into the layer's bitmap, so it has to do what draw_into_layer
    // would: note the change, make the piece opaque, as a bare bitmap has no transparency, and
    // mark it revealed.
    if (scales_into_layer(source, to)) {
        const vqPictureView target{.pixels = change_layer(to).bitmap->view().sub(to)};
        pix_scale_image(vqPictureRef(source).view(), from, target, false);
        make_opaque(to);
        return reveal_in_layer(to);
    }
    // The scratch bitmap is kept between calls and made at least as large as the canvas, so that
    // varying sizes seldom need a new one. On a 640x480 canvas a target of 800x100 makes it
    // 800x480.
    if (!scaled_ || !scaled_->bounds().contains(rect_of(to.size())))
        scaled_ = std::make_unique<vqBitmap>(rect_unite(bounds(), rect_of(to.size())).size());
    image_scale_into(source, from, *scaled_, to.size(), false);
    draw(*scaled_, blit_whole(to.size(), to.origin()));
}

void vqCanvas::fill(vqRect rect, uint32_t colour) {
    if (layer_mode()) {
        pix_fill_rect(*change_layer(rect).bitmap, rect, colour);
        return make_opaque(rect);
    }
    vqDisplay& display = *stage_.display;
    touched_ = rect_unite(touched_, rect);
    if (display.auto_scaling())
        gfx_rect_fill(display.composite.get(), rect.moved_by(origin_), colour);
    else
        display_fill_rgb(display, rect.moved_by(origin_), colour);
}

void vqCanvas::compose(vqPictureRef source, vqBlitArea area) {
    if (layer_mode())
        return draw(source, area);
    if (starts_outside_source(area))
        return;
    area = area.clipped(source.size(), size());
    // A transparent source would otherwise show what earlier calls left in the composition, so the
    // old picture is put back under it first. An opaque source covers the piece anyway.
    if (source.mask || source.alpha)
        pix_blit(old_picture(), composition(), blit_in_place(area.target()));
    overlay(source, area);
}

void vqCanvas::compose_scaled(vqRect from, vqRect to) {
    // An opaque image needs nothing from underneath, so it skips the composition. A transparent
    // one is scaled as a whole picture, because its mask or alpha plane has to be stretched with
    // it.
    if (!image().has_transparency())
        draw_scaled(*image().bitmap, from, to);
    else if (!from.empty() && !to.empty())
        compose(image_scale(image(), from, to.size(), false), blit_whole(to.size(), to.origin()));
}

void vqCanvas::overlay(vqPictureRef source, vqBlitArea area) {
    if (layer_mode())
        return draw_into_layer(source, area, Merge::Yes);
    if (starts_outside_source(area))
        return;
    area = area.clipped(source.size(), size());
    // The piece is finished in the composition and then copied out opaque, from the same canvas
    // position it is drawn to. The display therefore never shows through it, only what was
    // composed.
    lay_over(source, composition(), area);
    draw_direct(composition(), blit_in_place(area.target()));
}

void vqCanvas::erase(vqRect rect) {
    rect = rect_intersect(rect, bounds());
    if (!layer_mode())
        return compose(old_picture(), blit_in_place(rect));
    const vqPicture& picture = change_layer(rect);
    if (picture.alpha)
        pix_plane_fill(*picture.alpha, rect, 0);
    else if (picture.mask)
        pix_mask_fill(*picture.mask, rect, MASKINVISIBLE);
    pix_mask_fill(*revealed_, rect, MASKINVISIBLE);
    // all_revealed_ may be false when every bit is set, which costs one more fill, but it must not
    // be true when a bit is clear, or reveal_in_layer would skip a needed one.
    all_revealed_ = false;
}

const vqPicture& vqCanvas::change_layer(vqRect rect) {
    touched_ = rect_unite(touched_, rect_intersect(rect, bounds()));
    return layer_picture_;
}

void vqCanvas::reset() {
    if (takes_away())
        draw(image());
    else
        erase(bounds());
}

void vqCanvas::attach_layer_picture(bool with_alpha, bool with_mask) {
    vqPicture picture = {gfx_bitmap_new(size())};
    if (with_alpha)
        picture.alpha = gfx_chunky_new(size());
    else if (with_mask)
        picture.mask = gfx_mask_new(size());
    // The new mask and the new picture must both be in place before reset() below, which draws or
    // erases through them.
    revealed_ = gfx_mask_new(size());
    all_revealed_ = false;
    layer_picture_ = std::move(picture);
    reattach_layer_picture();
    reset();
}

void vqCanvas::reattach_layer_picture() { stage_.layer->display->effect = layer_picture_; }

void vqCanvas::detach_layer_picture() {
    const vqLayer& layer = *stage_.layer;
    layer.base->effect = layer.transformed->effect = layer.display->effect = {};
}

void vqCanvas::renew_revealed() {
    const vqPicture& picture = change_layer(bounds());
    const vqBlitArea whole = blit_whole(size());
    // Pixels not yet revealed are copied as well, which does no harm: the coverage is rebuilt
    // below from revealed_ and the image's own plane. The layer's picture must have an alpha plane
    // or a mask here.
    pix_blit(*image().bitmap, *picture.bitmap, whole);
    if (picture.alpha)
        pix_merge_clip_shape(*revealed_, {}, view_of(image().alpha), *picture.alpha, whole);
    else
        pix_merge_clip_shape(*revealed_, {}, view_of(image().mask), *picture.mask, whole);
}

void vqCanvas::present(bool show) {
    // Taken and cleared before the test, so that a call with `show` false forgets the changes
    // instead of leaving them for the next one. Direct drawing without auto scaling needs nothing
    // more here.
    const vqRect touched = std::exchange(touched_, {});
    if (!show || touched.empty())
        return;
    vqDisplay& display = *stage_.display;
    if (layer_mode())
        layers_redraw_clipped(touched.moved_by(stage_.layer->display->screen.origin()));
    else if (display.auto_scaling())
        gfx_refresh_display_rect(*display.composite, display, blit_whole(display.composite->size()),
                                 vqRefresh::Scaled);
}

void vqCanvas::draw_direct(vqPictureRef source, vqBlitArea area) {
    const vqBGPic& target = *current_output.target;
    touched_ = rect_unite(touched_, area.target());
    area.to = area.to + origin_;
    SafeBlt(source, nullptr, area, target.current.size, direct_flags(stage_), target.clip.get());
}

void vqCanvas::draw_into_layer(vqPictureRef source, vqBlitArea area, Merge merge) {
    if (starts_outside_source(area))
        return;
    area = area.clipped(source.size(), size());
    if (area.empty())
        return;
    const vqPicture& picture = change_layer(area.target());
    if (picture.alpha)
        (merge == Merge::Yes ? add_coverage : copy_coverage)(source, *picture.alpha, area);
    else if (picture.mask && source.mask)
        pix_combine_masks(*source.mask, *picture.mask, area,
                          merge == Merge::Yes ? MASKOR : MASKVANILLACOPY);
    else
        make_opaque(area.target());
    // The whole piece counts as revealed, transparent pixels included, since renew_revealed takes
    // the transparency from the image again.
    reveal_in_layer(area.target());
    // A merge passes the mask or alpha plane along, so transparent pixels keep what is there. A
    // replacement passes the bare bitmap and copies every pixel, as the coverage written above
    // decides what is seen.
    lay_over(merge == Merge::Yes ? source : *source.bitmap, *picture.bitmap, area);
}

// The same as scaling into a picture of its own and drawing that.
bool vqCanvas::scales_into_layer(const vqBitmap& source, vqRect to) const {
    // The target must lie inside, because a sub-view of the bitmap is written without clipping.
    // The layer's own bitmap is refused as a source, as it would be read while it is being
    // overwritten.
    return layer_mode() && bounds().contains(to) && &source != layer_picture_.bitmap.get() &&
           source.format() == layer_picture_.bitmap->format();
}

// Most frames of an effect that covers the target reveal all of it again.
void vqCanvas::reveal_in_layer(vqRect rect) {
    if (all_revealed_)
        return;
    pix_mask_fill(*revealed_, rect, MASKVISIBLE);
    // Only a single piece that covers the canvas sets this. A left half followed by a right half
    // leaves it false, though the mask is then full.
    all_revealed_ = rect.contains(bounds());
}

void vqCanvas::make_opaque(vqRect rect) {
    if (layer_picture_.alpha)
        pix_plane_fill(*layer_picture_.alpha, rect, 255);
    else if (layer_picture_.mask)
        pix_mask_fill(*layer_picture_.mask, rect, MASKVISIBLE);
}

vqBitmap& vqCanvas::composition() {
    // Made at the first use and kept from frame to frame, so that pieces pile up in it. In direct
    // mode erase(bounds()) turns it back into the old picture.
    if (!composition_)
        composition_ = std::make_unique<vqBitmap>(old_picture());
    return *composition_;
}
