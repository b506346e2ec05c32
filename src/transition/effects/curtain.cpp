// CURTAIN: two bands move from the middle to the edges, or from the edges to the middle.
#include "transition/effects/families.h"

namespace {

// Both directions reveal two bands of equal thickness per frame, one on either side of the middle,
// and what earlier frames revealed stays. The positions follow from the frame number alone. The
// factory picks the class and the axis from the id, and both classes get their step from these
// divisors.
constexpr vqSpeedTable DIVISORS = {140, 60, 320};

class OpeningCurtain final : public vqEffect {
public:
    OpeningCurtain(vqCanvas& canvas, Axis axis, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis} {
        const int32_t extent = way_.extent();
        // The quarter keeps a fast curtain from opening in one frame, and the added line keeps the
        // thickness above zero.
        thickness_ = std::min(tfx_step_size(speed, extent, DIVISORS), extent / 4) + 1;
        // The far front starts one line before the middle, so it has that line to cover besides
        // its half. With 101 lines it goes from 49 to 101, which is 52.
        frame_count_ = tfx_frame_count(extent - extent / 2 + 1, thickness_);
    }

    // The first two bands share the two lines in the middle.
    bool draw_frame(int32_t number) override {
        const int32_t extent = way_.extent();
        const int32_t travelled = number * thickness_;
        // At the edge the band is held back and overlaps lines already revealed; its thickness
        // stays the same. The near band does likewise at 0.
        const int32_t far_front = std::min(extent / 2 - 1 + travelled, extent);
        canvas.reveal(way_.band(far_front - thickness_, thickness_));
        canvas.reveal(way_.band(std::max(extent / 2 + 1 - travelled, 0), thickness_));
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
    int32_t thickness_;
};

class ClosingCurtain final : public vqEffect {
public:
    ClosingCurtain(vqCanvas& canvas, Axis axis, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis} {
        const int32_t half = way_.extent() / 2;
        const int32_t step = tfx_step_size(speed, way_.extent(), DIVISORS);
        // A step longer than half the extent falls back to 1, which makes bands of two lines.
        thickness_ = (step > half ? 1 : step) + 1;
        // The near band starts at the distance of the frame before, so one more thickness is
        // needed for its start to reach the middle.
        frame_count_ = tfx_frame_count(half + thickness_, thickness_);
    }

    bool draw_frame(int32_t number) override {
        const int32_t extent = way_.extent();
        canvas.reveal(way_.band(tfx_position(thickness_, number - 1, extent / 2), thickness_));
        // With 100 lines and a thickness of 5, the first frame reveals 95 to 99 here and 0 to 4
        // above.
        canvas.reveal(way_.band(extent - number * thickness_, thickness_));
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
    int32_t thickness_;
};

} // namespace

vqEffectResult tfx_make_curtain(vqCanvas& canvas, const vqEffectSettings& settings) {
    // Relies on the order of the ids: those below FX_HOPENCURTAIN move sideways.
    const Axis axis = settings.id < FX_HOPENCURTAIN ? Axis::X : Axis::Y;
    if (settings.id == FX_VOPENCURTAIN || settings.id == FX_HOPENCURTAIN)
        return tfx_make<OpeningCurtain>(canvas, axis, settings.speed);
    return tfx_make<ClosingCurtain>(canvas, axis, settings.speed);
}
