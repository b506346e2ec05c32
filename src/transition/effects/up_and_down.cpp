// UPNDOWN: eight columns fill two at a time, one downwards and its neighbour upwards.
#include "transition/effects/families.h"
#include "transition/effects/placement.h"

namespace {

constexpr int32_t MAX_STEP = 30;
constexpr int32_t STAGES = 4;

struct ColumnPair {
    int32_t down;
    int32_t up;
};

constexpr ColumnPair PAIRS[STAGES] = {{0, 1}, {3, 2}, {4, 5}, {7, 6}};

class UpAndDown final : public vqEffect {
public:
    UpAndDown(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas),
          step_(std::min(tfx_step_size(speed, tfx_longer_side(canvas.size()), {60, 120, 30}),
                         MAX_STEP)) {
        frame_count_ = tfx_frame_count(STAGES * canvas.size().height, step_) + 1;
    }

    bool draw_frame(int32_t number) override {
        if (number >= frame_count_) {
            canvas.reveal(canvas.bounds());
            return true;
        }
        const int32_t height = canvas.size().height;
        const int32_t travelled = (number - 1) * step_;
        const int32_t stage = travelled / height;
        const int32_t row = travelled % height;
        const ColumnPair pair = PAIRS[stage];
        if (stage > 0 && row < step_) {
            // A new stage touches up the first pair and covers the rows that its own has skipped.
            draw_piece(PAIRS[0].down, row);
            draw_piece(PAIRS[0].up, 0);
            draw_piece(pair.down, 0);
            draw_piece(pair.up, height - step_ - 1);
        }
        draw_piece(pair.down, row);
        draw_piece(pair.up, std::max(height - row - step_ - 1, 0));
        return false;
    }

private:
    // It overlaps the piece before it by two rows.
    void draw_piece(int32_t column, int32_t y) {
        const int32_t width = canvas.size().width / (2 * STAGES) + 1;
        canvas.reveal({column * width, y, width, step_ + 2});
    }

    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_up_and_down(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<UpAndDown>(canvas, settings.speed);
}
