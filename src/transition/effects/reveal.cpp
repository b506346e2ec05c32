// REVEAL: one band crosses the image from an edge.
#include "transition/effects/families.h"

namespace {

class Reveal final : public vqEffect {
public:
    Reveal(vqCanvas& canvas, vqEdge edge, int32_t speed)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)) {
        const int32_t extent = way_.extent();
        int32_t step = tfx_step_size(speed, extent, {70, 30, 200});
        // A step of more than half the extent is cut down differently on each axis. At an extent
        // of 100, a step of 70 gives bands 2 thick along X but 51 thick along Y.
        if (step > extent / 2)
            step = way_.axis == Axis::X ? 1 : extent / 2;
        // The thickness never exceeds the extent, so a band that ends at the far edge does not
        // start before 0.
        thickness_ = std::min(step + 1, extent);
        frame_count_ = tfx_frame_count(extent, thickness_);
    }

    bool draw_frame(int32_t number) override {
        const int32_t front = tfx_position(thickness_, number, way_.extent());
        canvas.reveal(way_.band(front - thickness_, thickness_));
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
    int32_t thickness_;
};

} // namespace

vqEffectResult tfx_make_reveal(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Reveal>(canvas, vqEdge{settings.id - FX_REVEALLEFT}, settings.speed);
}
