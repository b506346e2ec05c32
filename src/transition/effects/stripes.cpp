// STRIPES: the image arrives like the teeth of two combs, from opposite edges.
#include "base/random.h"
#include "transition/effects/families.h"

namespace {

// Below a half to a ninth of the extent.
int32_t random_thickness(int32_t extent) {
    // The value for the thickness is drawn before the one for the limit; swapping the calls would
    // give other stripes for the same random sequence.
    const int32_t choice = crt_random();
    const int32_t limit = extent / (crt_random() % 8 + 2);
    // A tiny extent can make the limit 0, which must not reach the remainder.
    return limit > 0 ? choice % limit : 0;
}

class Stripes final : public vqEffect {
public:
    Stripes(vqCanvas& canvas, Axis axis, int32_t thickness, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis} {
        const int32_t extent = way_.extent();
        if (thickness == RANDOMPARAMETER)
            thickness = random_thickness(extent);
        // At least 1, because the loop in draw_frame advances by twice the thickness.
        thickness_ = std::clamp(thickness, 1, way_.breadth());
        step_ = std::min(tfx_step_size(speed, extent, {70, 30, 200}), std::max(extent - 1, 1));
        frame_count_ = tfx_frame_count(extent, step_);
    }

    // Only the newest strip of each tooth is revealed. With an extent of 100, a step of 30 and 60
    // grown, that is 30 to 59 from one side and 40 to 69 from the other.
    bool draw_frame(int32_t number) override {
        const int32_t grown = tfx_position(step_, number, way_.extent());
        for (int32_t across = 0; across < way_.breadth(); across += 2 * thickness_) {
            canvas.reveal(way_.rect(grown - step_, across, step_, thickness_));
            canvas.reveal(way_.rect(way_.extent() - grown, across + thickness_, step_, thickness_));
        }
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
    int32_t thickness_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_stripes(vqCanvas& canvas, const vqEffectSettings& settings) {
    const bool rows = settings.id < FX_VSTRIPES;
    const int32_t member = settings.id - (rows ? FX_HSTRIPES : FX_VSTRIPES);
    // Member 0 takes its thickness from the parameter, which may ask for a random one; member 3
    // has 8 pixels.
    const int32_t thickness = member == 0 ? settings.parameter : 1 << member;
    return tfx_make<Stripes>(canvas, rows ? Axis::X : Axis::Y, thickness, settings.speed);
}
