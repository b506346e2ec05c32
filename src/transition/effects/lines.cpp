// LINES: the even lines arrive one by one from the near edge, then the odd ones from the far edge.
// LINES2: both at once. Neither has a speed.
#include "transition/effects/families.h"

namespace {

// Both classes reveal single lines and leave the earlier ones standing, and they find the lines
// from the frame number, counted from 1. Here one count of two lines per frame serves both passes:
// once it goes past the extent, it is mirrored to run back over the odd lines. The factory picks
// the class and the axis from the id.
class LinesInTurn final : public vqEffect {
public:
    LinesInTurn(vqCanvas& canvas, Axis axis) : vqEffect(canvas), way_{canvas.size(), axis} {
        frame_count_ = way_.extent() + 1;
    }

    bool draw_frame(int32_t number) override {
        const int32_t extent = way_.extent();
        const int32_t travelled = 2 * (number - 1);
        // Six lines arrive as 0, 2, 4, 5, 5, 3, 1: at the turn the sum gives 7, which is held to
        // the last line.
        const int32_t line = travelled < extent ? travelled : 2 * extent - travelled + 1;
        canvas.reveal(way_.band(std::min(line, extent - 1), 1));
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
};

class LinesAtOnce final : public vqEffect {
public:
    LinesAtOnce(vqCanvas& canvas, Axis axis) : vqEffect(canvas), way_{canvas.size(), axis} {
        frame_count_ = tfx_frame_count(way_.extent(), 2) + 1;
    }

    bool draw_frame(int32_t number) override {
        const int32_t extent = way_.extent();
        const int32_t travelled = 2 * (number - 1);
        // The last line with an odd number: 5 of six lines, 3 of five.
        const int32_t last_odd_line = extent - 1 - extent % 2;
        canvas.reveal(way_.band(std::min(travelled, extent - 1), 1));
        canvas.reveal(way_.band(std::max(last_odd_line - travelled, 0), 1));
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
};

} // namespace

vqEffectResult tfx_make_lines(vqCanvas& canvas, const vqEffectSettings& settings) {
    // The ids are compared by name, so their order does not matter here.
    const Axis axis = settings.id == FX_VLINES || settings.id == FX_VLINES2 ? Axis::X : Axis::Y;
    if (settings.id == FX_HLINES || settings.id == FX_VLINES)
        return tfx_make<LinesInTurn>(canvas, axis);
    return tfx_make<LinesAtOnce>(canvas, axis);
}
