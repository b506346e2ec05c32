// PUSH: the image enters from an edge and pushes the old picture out.
#include "transition/effects/families.h"

namespace {

class Push final : public vqEffect {
public:
    Push(vqCanvas& canvas, vqEdge edge, int32_t speed)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)),
          step_(tfx_step_size(speed, way_.extent(), {40, 10, 100})) {
        frame_count_ = tfx_frame_count(way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        canvas.redraw_changed({.old_picture = true, .image = true});
        const int32_t moved = tfx_position(step_, number, way_.extent());
        // The two parts always add up to the extent, so together they fill the canvas without a
        // gap.
        const int32_t rest = way_.extent() - moved;
        // With an extent of 100 and 30 moved, the image's lines from 70 on land at 0, and the old
        // picture's first 70 lines land at 30.
        canvas.draw(*canvas.image().bitmap, way_.moved_band(rest, 0, moved));
        canvas.draw(canvas.old_picture(), way_.moved_band(0, moved, rest));
        return number >= frame_count_;
    }

    void seek(int32_t number) override { draw_frame(number); }

private:
    vqOrientation way_;
    int32_t step_;
};

} // namespace

// The effect ids from FX_PUSHLEFT on must keep the order of vqEdge, since their distance is used
// as the edge.
vqEffectResult tfx_make_push(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Push>(canvas, vqEdge{settings.id - FX_PUSHLEFT}, settings.speed);
}
