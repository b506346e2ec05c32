// SLIDE: the old picture slides out and leaves a plain colour, and the image comes back its way.
#include "transition/effects/families.h"

namespace {

constexpr int32_t MAX_STEP = 30;

class Slide final : public vqEffect {
public:
    Slide(vqCanvas& canvas, vqEdge edge, const vqEffectSettings& settings)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)),
          step_(std::min(tfx_step_size(settings.speed, way_.extent(), {60, 120, 30}), MAX_STEP)),
          colour_(settings.parameter_or_zero()) {
        frame_count_ = tfx_frame_count(2 * way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        const int32_t extent = way_.extent();
        const int32_t moved = tfx_position(step_, number, 2 * extent);
        const bool leaving = moved <= extent;
        canvas.redraw_changed({.old_picture = leaving, .image = true});
        if (leaving) {
            canvas.fill(way_.band(moved - step_, step_), colour_);
            canvas.draw(canvas.old_picture(), way_.moved_band(0, moved, extent));
        } else {
            // The frame in which the image comes in clears the old picture's last place too.
            const int32_t before = tfx_position(step_, number - 1, 2 * extent);
            if (before <= extent)
                canvas.fill(way_.band(before, extent - before), colour_);
            canvas.draw(*canvas.image().bitmap, way_.moved_band(0, 2 * extent - moved, extent));
        }
        return number >= frame_count_;
    }

    void seek(int32_t number) override {
        canvas.fill(canvas.bounds(), colour_);
        draw_frame(number);
    }

private:
    vqOrientation way_;
    int32_t step_;
    uint32_t colour_;
};

} // namespace

vqEffectResult tfx_make_slide(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Slide>(canvas, vqEdge{settings.id - FX_SLIDELEFT}, settings);
}
