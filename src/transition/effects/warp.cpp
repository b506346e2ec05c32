// WATER1 to WATER4 and STRUDEL: both pictures ripple or twist while the image fades in.
#include "kernels/warp.h"

#include <functional>
#include <optional>

#include "transition/effects/families.h"

namespace {

// Draws frame `number`, which is not the last.
using Kernel = std::function<void(const vqWarpFrame& frame, int32_t number)>;

// Runs a kernel for all frames but the last. In layer mode the kernel writes straight into the
// layer's pixels and alpha; otherwise it mixes both pictures into a work bitmap, which is then
// drawn on the canvas.
class Warp : public vqEffect {
public:
    Warp(vqCanvas& canvas, int32_t frame_count, const Kernel& kernel)
        : vqEffect(canvas), kernel_(kernel) {
        frame_count_ = frame_count;
        if (canvas.layer_mode())
            coverage_ = tfx_alpha_plane(canvas.image());
        else
            work_.emplace(canvas.size());
    }

    // A layer that leaves keeps its faint last look until it is hidden.
    bool draw_frame(int32_t number) override {
        // The final frame bypasses the kernel, so the image ends up exactly as it is, with no
        // remaining distortion.
        const bool last = number >= frame_count_;
        if (!last)
            warp(number);
        else if (!canvas.takes_away())
            canvas.draw(canvas.image());
        return last;
    }

    void seek(int32_t number) override {
        coverage_ = tfx_alpha_plane(canvas.image());
        // For a layer that leaves, the last frame draws nothing, so a jump there stops one short:
        // of 60 frames, it shows number 59.
        draw_frame(canvas.takes_away() ? std::min(number, frame_count_ - 1) : number);
    }

private:
    void warp(int32_t number) {
        const vqBitmap& image = *canvas.image().bitmap;
        // The layer's alpha is dereferenced here, so change_layer has to supply one in this mode.
        if (canvas.layer_mode()) {
            const vqPicture& layer = canvas.change_layer(canvas.bounds());
            kernel_({.new_pixels = image,
                     .target = *layer.bitmap,
                     .coverage = *coverage_,
                     .target_alpha = *layer.alpha,
                     .hide = canvas.reverse()},
                    number);
        } else {
            kernel_({.new_pixels = image, .old_pixels = canvas.old_picture(), .target = *work_},
                    number);
            canvas.draw(*work_);
        }
    }

    // A copy, which keeps the tables captured by the kernel alive as long as the effect.
    const Kernel kernel_;
    // Must be filled before the kernel runs in layer mode.
    std::optional<vqAlpha> coverage_;
    // Empty in layer mode.
    std::optional<vqBitmap> work_;
};

} // namespace

vqEffectResult tfx_make_water(vqCanvas& canvas, const vqEffectSettings& settings) {
    // The even-numbered variants take twice as many steps, with half the degrees per pixel.
    const bool long_run = settings.id == FX_WATER2 || settings.id == FX_WATER4;
    const int32_t steps = long_run ? 120 : 60;
    const int32_t degrees_a_pixel = long_run ? 10 : 20;
    const vqWaterPattern pattern =
        settings.id <= FX_WATER2 ? vqWaterPattern::Ripple : vqWaterPattern::Wave;
    // The setup is done once, when the lambda is made, and reused by each frame.
    return tfx_make<Warp>(
        canvas, steps,
        [water = pix_tfx_water_setup(canvas.size(), pattern, steps, steps / 2, degrees_a_pixel)](
            const vqWarpFrame& frame, int32_t number) { pix_tfx_water(water, frame, number); });
}

vqEffectResult tfx_make_strudel(vqCanvas& canvas, const vqEffectSettings& settings) {
    // A larger step means fewer frames. With a step of 8, frame 3 asks the kernel for position 24.
    const int32_t step =
        vqSpeedTable{8, 16, 4}.pick(settings.speed, std::clamp(settings.speed, 2, 16));
    return tfx_make<Warp>(canvas, tfx_frame_count(STRUDEL_STEPS, step),
                          [step, strudel = pix_tfx_strudel_setup(canvas.size())](
                              const vqWarpFrame& frame, int32_t number) {
                              pix_tfx_strudel(strudel, frame, step * number);
                          });
}
