// QUARTERS: the two left quarters fill downwards, the two right ones upwards.
#include "transition/effects/families.h"

namespace {

class Quarters final : public vqEffect {
public:
    Quarters(vqCanvas& canvas, int32_t speed) : vqEffect(canvas) {
        const auto [width, height] = canvas.size();
        // The speed goes by the width, although the bands move up and down.
        thickness_ = std::min(tfx_step_size(speed, width, {70, 30, 200}), height / 4) + 1;
        frame_count_ = tfx_frame_count(height - height / 2, thickness_);
    }

    bool draw_frame(int32_t number) override {
        const auto [width, height] = canvas.size();
        const auto down = vqOrientation::from_edge(canvas.size(), vqEdge::Top);
        const auto up = vqOrientation::from_edge(canvas.size(), vqEdge::Bottom);
        const int32_t moved = tfx_position(thickness_, number, height - height / 2) - thickness_;
        for (const int32_t along : {moved, height / 2 + moved}) {
            canvas.reveal(down.rect(along, 0, thickness_, width / 2));
            canvas.reveal(up.rect(along, width / 2, thickness_, width - width / 2));
        }
        return number >= frame_count_;
    }

private:
    int32_t thickness_;
};

} // namespace

vqEffectResult tfx_make_quarters(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Quarters>(canvas, settings.speed);
}
