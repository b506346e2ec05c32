// ZOOMIN: the old picture shrinks into the centre, and the image grows out of it. ZOOMOUT: the
// view dives into the old picture's centre, and draws back from the image's.
#include "transition/effects/families.h"
#include "transition/effects/placement.h"

namespace {

// Runs one position over twice the longer side: up to the middle the old picture shows, after it
// the image. The distance from the middle gives a centred rectangle of the image's proportions,
// small in the middle and full at both ends. ZOOMOUT uses it as the part to magnify, and so fills
// the canvas each time; ZOOMIN uses it as the place to draw in, and must colour what the shrinking
// picture uncovers.
class ZoomInOut final : public vqEffect {
public:
    ZoomInOut(vqCanvas& canvas, const vqEffectSettings& settings)
        : vqEffect(canvas), magnifies_(settings.id == FX_ZOOMOUT),
          extent_(tfx_longer_side(canvas.size())),
          step_(tfx_step_size(settings.speed, extent_, {60, 120, 30})),
          colour_(settings.parameter_or_zero()) {
        frame_count_ = tfx_frame_count(2 * extent_, step_);
    }

    bool draw_frame(int32_t number) override {
        draw_picture(number);
        // Comes after the picture, because the inner edge of the ring lies one pixel inside it: a
        // rectangle of 200 by 100 keeps 198 by 98.
        if (!magnifies_ && shows_old_picture(number)) {
            // The border eats the outermost pixels of the shrinking picture.
            const auto [x, y, width, height] = rect_of_frame(number);
            for (const vqRect strip :
                 tfx_ring(rect_of_frame(number - 1), {x + 1, y + 1, width - 2, height - 2}))
                canvas.fill(strip, colour_);
        }
        return number >= frame_count_;
    }

    // The colour covers everything around the rectangle, so no ring from a previous frame is
    // needed.
    void seek(int32_t number) override {
        if (!magnifies_)
            canvas.fill(canvas.bounds(), colour_);
        draw_picture(number);
    }

private:
    int32_t position(int32_t number) const { return tfx_position(step_, number, 2 * extent_); }
    bool shows_old_picture(int32_t number) const { return position(number) <= extent_; }

    vqRect rect_of_frame(int32_t number) const {
        const int32_t longer = std::max(std::abs(position(number) - extent_), 1);
        // The formula below would give 481 for the shorter side of a 640 by 480 image at full
        // size.
        if (longer == extent_)
            return canvas.bounds();
        const vqSize image = canvas.size();
        // Multiplied in 64 bits to avoid overflow; the 1 added keeps the side from becoming 0. For
        // 640 by 480, a longer side of 480 gives 361.
        const int64_t shorter = int64_t{longer} * std::min(image.width, image.height) / extent_ + 1;
        return tfx_place(tfx_size_like(image, longer, saturate_to_int32(shorter)), canvas.bounds(),
                         vqCompass::Centre);
    }

    void draw_picture(int32_t number) {
        const bool old = shows_old_picture(number);
        canvas.redraw_changed({.old_picture = old, .image = true});
        const vqBitmap& picture = old ? canvas.old_picture() : *canvas.image().bitmap;
        if (magnifies_)
            canvas.draw_scaled(picture, rect_of_frame(number), canvas.bounds());
        else
            canvas.draw_scaled(picture, canvas.bounds(), rect_of_frame(number));
    }

    bool magnifies_;
    int32_t extent_;
    int32_t step_;
    uint32_t colour_;
};

} // namespace

vqEffectResult tfx_make_zoom_in_out(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<ZoomInOut>(canvas, settings);
}
