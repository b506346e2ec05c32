// PIXELZOOM1 sharpens the image from coarse blocks. PIXELZOOM2 first coarsens the old picture.
#include "kernels/effects.h"
#include "transition/effects/families.h"

namespace {

// Frames from sharp to coarsest. One more frame ends the run.
constexpr int32_t STAGES = 24;

class PixelZoom : public vqEffect {
public:
    // The clone gives blocks_ the image's size, and each coarse frame is written into it, so the
    // image itself stays sharp.
    PixelZoom(vqCanvas& canvas, bool from_old)
        : vqEffect(canvas), from_old_(from_old), blocks_(picture_clone(canvas.image())) {
        frame_count_ = (from_old ? 2 * STAGES : STAGES) + 1;
    }

    bool draw_frame(int32_t number) override {
        const bool last = number >= frame_count_;
        const bool shows_old = from_old_ && number < STAGES;
        if (from_old_)
            canvas.redraw_changed({.old_picture = shows_old, .image = true});

        // A reversed run ends on an erased canvas, so this test comes before a picture is chosen.
        // In a forward run PIXELZOOM2 takes the old picture through blocks of 2 to 24 in frames 1
        // to 23, then the image from 25 in frame 24 down to 0 in frame 49.
        if (last && canvas.reverse())
            canvas.erase(canvas.bounds());
        else if (shows_old)
            draw_blocks(canvas.old_picture(), number + 1);
        else
            draw_blocks(canvas.image(), canvas.reverse() ? number + 1 : frame_count_ - number);
        return last;
    }

    // A frame is drawn whole from its number, so a seek needs none of the frames before it.
    void seek(int32_t number) override { draw_frame(number); }

private:
    void draw_blocks(vqPictureRef source, int32_t block_size) {
        // Sizes 1 and 0, the last two of a forward run, take the source as it is.
        if (block_size > 1) {
            pix_tfx_pixelzoom(source.view(), blocks_.view(), block_size);
            source = blocks_;
        }
        canvas.compose(source, blit_whole(canvas.size()));
    }

    const bool from_old_;
    const vqPicture blocks_;
};

} // namespace

vqEffectResult tfx_make_pixel_zoom(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<PixelZoom>(canvas, settings.id == FX_PIXELZOOM2);
}
