// SPIRAL: a band winds clockwise over a grid of 7 by 6 cells, from the top-right one inwards.
#include <vector>

#include "transition/effects/families.h"

namespace {

// Reveals the image piece by piece along an inward spiral. The constructor lays out the whole
// path: three turns of four straight runs, cut into pieces one step long and stored in the order
// they appear. Drawing only looks up the piece for a frame number, so there are as many frames as
// pieces, and each frame adds to what earlier ones revealed.
constexpr int32_t COLUMNS = 7;
constexpr int32_t ROWS = 6;
constexpr int32_t MAX_STEP = 30;

// A straight stretch of the spiral. It has a piece exactly at `end`, even if it starts beyond that.
struct Run {
    vqEdge from;
    int32_t across;
    int32_t start;
    int32_t end;
};

class Spiral final : public vqEffect {
public:
    Spiral(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), cell_{canvas.size().width / COLUMNS + 1,
                                  canvas.size().height / ROWS + 1},
          step_(std::clamp(vqSpeedTable{10, 15, 5}.pick(speed, speed), 1, MAX_STEP)) {
        const auto [width, height] = canvas.size();
        for (int32_t turn = 0; turn < ROWS / 2; ++turn) {
            const int32_t left = turn * cell_.width;
            const int32_t top = turn * cell_.height;
            const int32_t right = width - left - cell_.width;
            const bool innermost = turn == ROWS / 2 - 1;
            // At a height of 600 a cell is 101 high, so the last turn has its upper row at 202 and
            // its lower one directly below, at 303.
            const int32_t bottom = innermost ? top + cell_.height : height - top - cell_.height;
            add_run({vqEdge::Top, right, top, height - std::max(top, 1)});
            add_run({vqEdge::Right, bottom, right - step_, left});
            add_run({vqEdge::Bottom, left, bottom - step_, top});
            add_run({vqEdge::Left, top, left + cell_.width, right});
        }
        frame_count_ = static_cast<int32_t>(pieces_.size());
    }

    bool draw_frame(int32_t number) override {
        // Frames count from 1, so number 0 has no piece.
        canvas.reveal(pieces_[std::min(number, frame_count_) - 1]);
        return number >= frame_count_;
    }

private:
    // The loop ends only because step_ is at least 1. From 0 to 24 by 10, the pieces lie at 0, 10,
    // 20 and 24.
    void add_run(Run run) {
        const auto way = vqOrientation::from_edge(canvas.size(), run.from);
        for (int32_t at = run.start;;) {
            pieces_.push_back(way.axis == Axis::X ? vqRect{at, run.across, step_, cell_.height}
                                                  : vqRect{run.across, at, cell_.width, step_});
            if (at == run.end)
                return;
            at = way.mirrored ? std::max(at - step_, run.end) : std::min(at + step_, run.end);
        }
    }

    vqSize cell_;
    int32_t step_;
    std::vector<vqRect> pieces_;
};

} // namespace

vqEffectResult tfx_make_spiral(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Spiral>(canvas, settings.speed);
}
