// BARS: upright bars widen to a little over half their cells, then lying bars fill theirs.
#include "transition/effects/families.h"

namespace {

constexpr int32_t CELL = 16;
constexpr int32_t LAST_UPRIGHT_STAGE = 8;
constexpr int32_t LAST_STAGE = 23;

class Bars final : public vqEffect {
public:
    Bars(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), step_(std::min(tfx_step_size(speed, CELL, {16, 8, 40}), CELL / 2) + 1) {
        frame_count_ = tfx_frame_count(LAST_STAGE, step_) + 1;
    }

    bool draw_frame(int32_t number) override {
        const int32_t stage = tfx_position(step_, number - 1, LAST_STAGE);
        if (stage <= LAST_UPRIGHT_STAGE)
            draw_bars(Axis::X, stage + 1);
        else
            draw_bars(Axis::Y, CELL - (LAST_STAGE - stage));
        return number >= frame_count_;
    }

private:
    // What is left over after the last whole cell arrives at once.
    void draw_bars(Axis axis, int32_t thickness) {
        const vqOrientation way{canvas.size(), axis};
        for (int32_t start = 0; start < way.extent(); start += CELL)
            canvas.reveal(way.band(start, start + CELL <= way.extent() ? thickness : CELL));
    }

    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_bars(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Bars>(canvas, settings.speed);
}
