// CLOCKWIPE: a hand sweeps clockwise from twelve o'clock, its tip running along the border.
#include "display/geometry.h"
#include "transition/effects/families.h"
#include "transition/effects/shape.h"

namespace {

// The sides in the order in which the tip travels them, which is the number of corners passed.
enum Side { TOP_RIGHT, RIGHT, BOTTOM, LEFT, TOP_LEFT, FINISHED };

// A place on the border pixels, with the side it lies on, so that sweep can tell which corners lie
// behind it.
struct Tip {
    vqPoint at;
    Side side = TOP_RIGHT;
};

// Moves the tip along the border and carries what overshoots a corner on to the next side. In a
// picture 100 wide, x 95 with a step of 10 comes to 105, six past the last column 99, so the tip
// lands at (99, 6) on RIGHT. One call turns one corner at most.
Tip advance(Tip tip, int32_t step, vqSize size) {
    const int32_t right = size.width - 1;
    const int32_t bottom = size.height - 1;
    auto [x, y] = tip.at;
    switch (tip.side) {
    case TOP_RIGHT:
        x += step;
        return x > right ? Tip{{right, x - right}, RIGHT} : Tip{{x, y}, TOP_RIGHT};
    case RIGHT:
        y += step;
        return y > bottom ? Tip{{right + bottom - y, bottom}, BOTTOM} : Tip{{x, y}, RIGHT};
    case BOTTOM:
        x -= step;
        return x < 0 ? Tip{{0, bottom + x}, LEFT} : Tip{{x, y}, BOTTOM};
    case LEFT:
        y -= step;
        return y < 0 ? Tip{{-y, 0}, TOP_LEFT} : Tip{{x, y}, LEFT};
    // From the top-left corner the tip runs back towards twelve o'clock, and the walk ends once it
    // is more than one pixel past the middle.
    default:
        x += step;
        return {{x, y}, x > size.width / 2 + 1 ? FINISHED : TOP_LEFT};
    }
}

class ClockWipe : public vqEffect {
public:
    ClockWipe(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), centre_{canvas.size().width / 2, canvas.size().height / 2},
          shape_(canvas) {
        // The step must be positive, or the loop below would never reach FINISHED.
        const int32_t step = vqSpeedTable{10, 15, 5}.pick(speed, std::clamp(speed, 1, 30));
        tips_ = {{{centre_.x, 0}}, {{centre_.x + step, 0}}};
        while (tips_.back().side != FINISHED)
            tips_.push_back(advance(tips_.back(), step, canvas.size()));
        // The starting point at index 0 is no frame, so the last index is the number of frames.
        frame_count_ = tips_.size() - 1;
    }

    bool draw_frame(int32_t number) override {
        const bool last = number >= frame_count_;
        // The last tip has run past twelve o'clock, so the shape is completed instead of adding a
        // wedge for it.
        if (last)
            shape_.complete();
        else
            shape_.add(wedge(tips_[number - 1].at, tips_[number]));
        return last;
    }

    // Builds the swept area as one polygon instead of replaying the wedges, after dropping what
    // the shape held before.
    void seek(int32_t number) override {
        shape_.reset();
        if (number >= frame_count_)
            shape_.complete();
        else
            shape_.add(sweep(tips_[number]));
    }

private:
    // The corner at which a side begins.
    vqPoint corner(int side) const { return rect_corner_pixels(canvas.size())[side % 4]; }

    // The closed outline of what the hand passes over between two neighbouring tips.
    std::vector<vqPoint> wedge(vqPoint previous, Tip tip) const {
        const bool upright = tip.side == RIGHT || tip.side == LEFT;
        const bool moved = upright ? tip.at.y != previous.y : tip.at.x != previous.x;
        if (tip.side == TOP_RIGHT || !moved)
            return {centre_, previous, tip.at, centre_};
        // A straight line from one side to the next would cut off the corner, so the outline goes
        // by way of it. On RIGHT this point is the top-right corner if the previous tip was on
        // top, where y is 0, and otherwise the previous tip itself. On the later sides the corner
        // goes in even if both tips lie beyond it, which merely retraces the border.
        const vqPoint turn = tip.side == RIGHT ? vqPoint{tip.at.x, previous.y} : corner(tip.side);
        return {centre_, previous, turn, tip.at, centre_};
    }

    // The number of a side is the number of corners passed: a tip on BOTTOM, which is 2, adds the
    // corners of RIGHT and BOTTOM between twelve o'clock and the tip.
    std::vector<vqPoint> sweep(Tip tip) const {
        std::vector<vqPoint> points = {centre_, tips_.front().at};
        for (int side = RIGHT; side <= tip.side; ++side)
            points.push_back(corner(side));
        points.insert(points.end(), {tip.at, centre_});
        return points;
    }

    const vqPoint centre_;
    std::vector<Tip> tips_; // by frame, from twelve o'clock at 0
    vqGrowingShape shape_;
};

} // namespace

vqEffectResult tfx_make_clock_wipe(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<ClockWipe>(canvas, settings.speed);
}
