// DISSOLVE: the pixels arrive in a random order, which is fixed for the run.
#include "base/random.h"
#include "kernels/blit.h"
#include "kernels/effects.h"
#include "transition/effects/families.h"

namespace {

// Every pixel gets a random threshold once, and a level rising to this number decides which pixels
// have arrived. In layer mode the layer holds the image's colours from the start, and the frames
// change its alpha or mask; in direct mode a mask of arrived pixels is composed with the image.
// The last frame reveals everything in either mode.
constexpr int32_t LEVELS = 255;

class Dissolve : public vqEffect {
public:
    // The mask of arrived pixels is for direct mode only, so in layer mode it is given no size.
    Dissolve(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), step_(vqSpeedTable{4, 8, 2}.pick(speed, std::clamp(speed, 1, 8))),
          thresholds_(canvas.size()), arrived_(canvas.layer_mode() ? vqSize{} : canvas.size()) {
        frame_count_ = tfx_frame_count(LEVELS, step_);
        // Thresholds run from 0 to 254, so the final level of 255 lies above them all. They are
        // written as one run of values, without gaps between rows.
        std::generate_n(thresholds_.view().data, canvas.size().area(),
                        [] { return crt_random() % LEVELS; });
        if (canvas.layer_mode())
            fill_layer();
    }

    bool draw_frame(int32_t number) override {
        const int32_t level = tfx_position(step_, number, LEVELS);
        if (level == LEVELS)
            canvas.reveal(canvas.bounds());
        else if (canvas.layer_mode())
            dissolve_layer(level);
        else
            dissolve_directly(level);
        return level == LEVELS;
    }

    // The thresholds are those of the constructor, so a jump meets the same random order as
    // playing on. The colours are laid down again because a frame before the last changes only the
    // coverage.
    void seek(int32_t number) override {
        fill_layer();
        draw_frame(number);
    }

private:
    void fill_layer() {
        pix_blit(*canvas.image().bitmap, *canvas.change_layer(canvas.bounds()).bitmap,
                 blit_whole(canvas.size()));
    }

    // The layer's alpha plane decides which plane of the image is read; its mask is used only if
    // there is no alpha.
    void dissolve_layer(int32_t level) {
        const vqConstPictureView image = canvas.image().view();
        const vqPictureView layer = canvas.change_layer(canvas.bounds()).view();
        if (layer.alpha)
            pix_tfx_dissolve(image.alpha, layer.alpha, thresholds_, level, canvas.reverse());
        else
            pix_tfx_dissolve(image.mask, layer.mask, thresholds_, level, canvas.reverse());
    }

    // The arrived pixels serve as the mask here, and the image's own mask and alpha take no part.
    void dissolve_directly(int32_t level) {
        pix_tfx_dissolve(vqConstMaskView{}, arrived_, thresholds_, level, false);
        canvas.compose({canvas.image().bitmap.get(), &arrived_, nullptr},
                       blit_whole(canvas.size()));
    }

    const int32_t step_;
    vqAlpha thresholds_;
    vqMask arrived_;
};

} // namespace

vqEffectResult tfx_make_dissolve(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Dissolve>(canvas, settings.speed);
}
