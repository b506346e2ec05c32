// CROSSFADE mixes the two pictures. FADE goes from the old picture to the image by way of a colour;
// BLEND shows the image at once, and tints it to the colour and back.
#include <optional>

#include "display/bitmap/transform.h"
#include "kernels/blit.h"
#include "transition/effects/families.h"

namespace {

// Levels and opacities run from 0 to this value. Fading holds what both effects share: a work
// bitmap in direct mode, or the image's coverage in layer mode, and only the one that the mode
// needs. Crossfade runs through the levels once, ColourFade up to the colour and down again. Both
// work out a frame from its number, but in layer mode they build on colours laid down earlier,
// which seek restores before it draws.
constexpr int32_t FULL = 255;
constexpr int32_t DEFAULT_STEP = 10; // for the named speeds alike

// The result is at least 1, so a run moves on. A speed of 200 gives 120 in a crossfade and 200 in
// a fade by colour.
int32_t level_step(int32_t speed, int32_t limit) {
    return speed <= 0 ? DEFAULT_STEP : std::min(speed, limit);
}

// Direct mode mixes in a bitmap of its own. Layer mode scales the image's coverage into the
// layer's alpha plane.
class Fading : public vqEffect {
protected:
    explicit Fading(vqCanvas& canvas) : vqEffect(canvas) {
        if (canvas.layer_mode())
            take_coverage();
        else
            work_.emplace(canvas.size());
    }

    void take_coverage() { coverage_ = tfx_alpha_plane(canvas.image()); }
    vqBitmap& layer_bitmap() { return *canvas.change_layer(canvas.bounds()).bitmap; }

    // Scales from the kept coverage and not from the layer's present alpha, so a level of 0 loses
    // nothing for later frames. The layer must have an alpha plane, the one EFFECT_FADES stands
    // for.
    void set_opacity(uint8_t level) {
        pix_scale_alpha(*coverage_, *canvas.change_layer(canvas.bounds()).alpha, level);
    }

    void copy(const vqBitmap& source, vqBitmap& target) const { pix_blit(source, target, whole_); }

    const vqBlitArea whole_ = blit_whole(canvas.size());
    std::optional<vqBitmap> work_;

private:
    std::optional<vqAlpha> coverage_;
};

class Crossfade : public Fading {
public:
    Crossfade(vqCanvas& canvas, int32_t speed) : Fading(canvas), step_(level_step(speed, 120)) {
        frame_count_ = tfx_frame_count(FULL, step_);
        // The colours are copied once; after that the frames change only the opacity.
        if (canvas.layer_mode())
            copy(*canvas.image().bitmap, layer_bitmap());
    }

    bool draw_frame(int32_t number) override {
        const int32_t level = tfx_position(step_, number, FULL);
        if (canvas.layer_mode()) {
            set_opacity(canvas.reverse() ? FULL - level : level);
        } else {
            // The blend below overwrites the work bitmap, so each frame starts from a fresh copy
            // of the image. At level 100 the old picture goes over it with 155.
            copy(*canvas.image().bitmap, *work_);
            if (level < FULL)
                image_blend(canvas.old_picture(), *work_, whole_, FULL - level);
            canvas.draw(*work_);
        }
        return level == FULL;
    }

    void seek(int32_t number) override {
        take_coverage();
        copy(*canvas.image().bitmap, layer_bitmap());
        draw_frame(number);
    }

private:
    const int32_t step_;
};

class ColourFade : public Fading {
public:
    ColourFade(vqCanvas& canvas, const vqEffectSettings& settings)
        : Fading(canvas), from_old_(settings.id == FX_FADE), colour_(settings.parameter),
          step_(level_step(settings.speed, FULL)) {
        frame_count_ = tfx_frame_count(END, step_);
        // A fade in from the old picture starts as a layer of plain colour, and its first half
        // sets no more than the opacity. In reverse the first half paints the layer itself.
        if (canvas.layer_mode() && !canvas.reverse())
            fill_layer();
    }

    bool draw_frame(int32_t number) override {
        const int32_t level = tfx_position(step_, number, END);
        // Rises to 255 and falls back to 0: level 300 gives 211. Levels 255 and 256 both give the
        // full colour, and there the source changes from old picture to image unseen.
        const uint8_t amount = level > FULL ? END - level : level;
        const vqPicture& image = canvas.image();
        if (!canvas.layer_mode()) {
            tint(from_old_ && level <= FULL ? canvas.old_picture() : *image.bitmap, *work_, amount);
            canvas.compose({&*work_, image.mask.get(), image.alpha.get()}, whole_);
        } else if (is_translucent(level)) {
            set_opacity(amount);
        } else {
            // A translucent half may have left the alpha low, so the opacity is set to full along
            // with the new colours.
            tint(*image.bitmap, layer_bitmap(), amount);
            set_opacity(FULL);
        }
        return level == END;
    }

    // The translucent half does not paint the colour, so it has to be in the layer before the
    // frame is drawn.
    void seek(int32_t number) override {
        take_coverage();
        fill_layer();
        draw_frame(number);
    }

private:
    // Up through 0 to 255 and down through 256 to 511, where the amount is 0 again and the image
    // stands untinted.
    static constexpr int32_t END = 2 * FULL + 1;

    // The half of the run in which a layer of the colour comes or goes.
    bool is_translucent(int32_t level) const {
        // In reverse the layer fades out in the second half, once it has been tinted to the
        // colour. BLEND has no such half when played forwards.
        return canvas.reverse() ? level > FULL + 1 : from_old_ && level <= FULL;
    }

    void fill_layer() { pix_fill_rect(layer_bitmap(), canvas.bounds(), colour_); }

    // Starts from a fresh copy, so tints do not add up from frame to frame.
    void tint(const vqBitmap& source, vqBitmap& target, uint8_t amount) const {
        copy(source, target);
        if (amount > 0)
            image_tint_rect(target, canvas.bounds(), colour_, amount);
    }

    const bool from_old_;
    const uint32_t colour_;
    const int32_t step_;
};

} // namespace

vqEffectResult tfx_make_crossfade(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Crossfade>(canvas, settings.speed);
}

// Hands on all the settings, as the id tells FADE from BLEND and the parameter is the colour.
vqEffectResult tfx_make_fade(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<ColourFade>(canvas, settings);
}
