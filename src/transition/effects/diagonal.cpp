// DIAGONAL: a staircase of square blocks sweeps from the top-left corner to the bottom-right one.
#include "transition/effects/families.h"

namespace {

// Each frame reveals one slanting row of blocks, and the rows of earlier frames stay, so the
// frames must be drawn in order. With blocks of 10, frame 3 has its front at 20 and reveals blocks
// at (20, 0), (10, 10) and (0, 20).
class Diagonal final : public vqEffect {
public:
    Diagonal(vqCanvas& canvas, int32_t speed) : vqEffect(canvas) {
        const auto [width, height] = canvas.size();
        const int32_t step = tfx_step_size(speed, width, {60, 20, 130});
        // A step of more than a quarter of the width falls back to blocks of one pixel.
        block_ = step > width / 4 ? 1 : step;
        frame_count_ = tfx_frame_count(width + height, block_);
    }

    bool draw_frame(int32_t number) override {
        const auto [width, height] = canvas.size();
        const int32_t front = tfx_position(block_, number, width + height) - block_;
        // Stopping at the front keeps the left edge of a block from going below 0.
        for (int32_t y = 0; y < height && y <= front; y += block_)
            canvas.reveal({front - y, y, block_, block_});
        return number >= frame_count_;
    }

private:
    int32_t block_;
};

} // namespace

vqEffectResult tfx_make_diagonal(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Diagonal>(canvas, settings.speed);
}
