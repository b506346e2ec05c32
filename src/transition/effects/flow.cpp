// FLOW: the image pours in from an edge, its foremost line stretched over all that lies ahead.
#include "transition/effects/families.h"

namespace {

constexpr int32_t MAX_STEP = 30;

class Flow final : public vqEffect {
public:
    Flow(vqCanvas& canvas, vqEdge edge, int32_t speed)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)) {
        const vqSpeedTable divisors =
            way_.axis == Axis::Y ? vqSpeedTable{50, 20, 120} : vqSpeedTable{30, 10, 80};
        step_ = std::min(tfx_step_size(speed, way_.extent(), divisors), MAX_STEP);
        frame_count_ = tfx_frame_count(way_.extent() - (canvas.takes_away() ? step_ : 0), step_);
    }

    bool draw_frame(int32_t number) override {
        draw(number, step_);
        return number >= frame_count_;
    }

    void seek(int32_t number) override { draw(number, way_.extent()); }

private:
    // The lines behind the front are drawn only as far back as `depth`.
    void draw(int32_t number, int32_t depth) {
        if (canvas.takes_away() && number >= frame_count_)
            return canvas.erase(canvas.bounds());

        const int32_t extent = way_.extent();
        const int32_t moved = tfx_position(step_, number, extent);
        const int32_t front = canvas.takes_away() ? extent - moved : moved;
        const int32_t back = std::max(front - depth, 0);
        canvas.compose(canvas.image(), blit_in_place(way_.band(back, front - back)));

        // Whichever way it flows, the stretched line is the one above or left of the front.
        const int32_t line = way_.mirrored ? front : front - 1;
        canvas.compose_scaled(way_.band(line, 1), way_.band(front, extent - front));
    }

    vqOrientation way_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_flow(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Flow>(canvas, tfx_edge_top_first(settings.id - FX_HFLOWTOP), settings.speed);
}
