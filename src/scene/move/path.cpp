/*
 * Computes a move's points from two tracks, one for each axis. The constructor settles their pace,
 * then the curve, swings or braking; after that each advance() runs the handler of the current
 * phase, which also picks the next phase. A line ends or goes over into swings, a wave takes one
 * more frame to settle, and an arc just ends. position() adds the overshoot of a swing to both
 * axes.
 */
#include "scene/move/path.h"

#include <cmath>
#include <numbers>

namespace {

// Turning points in multiples of swing_unit_. The signs must alternate, starting with plus,
// because swing() reverses its direction at each. At speed 10, BOUNCE first turns 160 pixels
// beyond the target, then 80 short of it.
constexpr int BOUNCE_SWINGS[] = {16, -8, 4, -2, 1, 0};
constexpr int DAMPED_SWINGS[] = {8, 0};

constexpr int64_t BRAKING_STEPS = 6;

// 79 points of 0.08 radians make 6.32, about one full turn.
constexpr int64_t WAVE_POINTS = 79;
constexpr double WAVE_RADIANS_PER_POINT = 0.08;
constexpr double SINE_AMPLITUDE = 50;
constexpr double ARC_HEIGHT = 150;

constexpr int64_t divide_up(int64_t dividend, int64_t divisor) {
    return (dividend + divisor - 1) / divisor;
}

} // namespace

vqMovePath::Track::Track(int32_t from, int32_t to, int32_t speed)
    : position(from), target(to), direction((to > from) - (to < from)), step(speed) {}

// If the major track has 100 pixels to go at 10 a frame, it takes 10 frames. A track with 37 left
// then gets a step of 3 and a remainder of 7: seven frames of 4 pixels and three of 3.
void vqMovePath::Track::keep_pace_with(const Track& major) {
    const int64_t frames = divide_up(major.left(), major.step);
    step = left() / frames;
    remainder = left() % frames;
}

void vqMovePath::Track::start_braking() {
    braking_distance = BRAKING_STEPS * step;
    braking = std::max<int64_t>((step + 5) / 10, 1);
}

void vqMovePath::Track::advance() {
    position += direction * step;
    if (left() < braking_distance && braking > 0)
        step = std::max<int64_t>(step - braking, 1);
    if (remainder > 0) {
        position += direction;
        --remainder;
    }
    if (left() < 0)
        position = target;
}

vqMovePath::vqMovePath(const vqMoveRoute& route, vqSize object, int32_t output_height)
    : effect_(route.effect), x_(route.from.x, route.to.x, route.speed),
      y_(route.from.y, route.to.y, route.speed) {
    if (y_.direction == 0)
        choose_curve(output_height);
    else if (x_.direction != 0 && object.width > object.height)
        y_.keep_pace_with(x_);
    else if (x_.direction != 0)
        x_.keep_pace_with(y_);

    // A swing moves by the x step, which a vertical move lacks: there it crawls a pixel a frame.
    swing_unit_ = x_.direction == 0 ? route.speed : x_.step;
    if (x_.direction == 0)
        x_.step = 0;
    if (effect_ == MOVE_BOUNCE)
        swings_ = BOUNCE_SWINGS;
    if (effect_ == MOVE_DAMPED)
        swings_ = DAMPED_SWINGS;
    // Only now, as the braking is derived from the steps that keep_pace_with() may have changed.
    if (effect_ == MOVE_SMOOTHOUT) {
        x_.start_braking();
        y_.start_braking();
    }
}

void vqMovePath::choose_curve(int32_t output_height) {
    if (effect_ == MOVE_SINE || effect_ == MOVE_BIGSINE) {
        phase_ = Phase::Wave;
        amplitude_ = effect_ == MOVE_SINE ? SINE_AMPLITUDE : output_height / 2;
        wave_step_ = std::max<int64_t>(x_.step / 4, 1);
        // So that the wave is back at its beginning when the move ends.
        const int64_t travelled = wave_step_ * divide_up(x_.left(), x_.step) % WAVE_POINTS;
        // With 500 pixels at speed 10, the wave makes 50 steps of 2 points, which is 100, or 21
        // past a full turn. It starts at 58, and 58 + 100 is twice 79.
        wave_index_ = (WAVE_POINTS - travelled) % WAVE_POINTS;
    } else if (effect_ == MOVE_LOWERCURVE || effect_ == MOVE_UPPERCURVE) {
        phase_ = Phase::Arc;
        amplitude_ = effect_ == MOVE_LOWERCURVE ? ARC_HEIGHT : -ARC_HEIGHT;
        arc_length_ = x_.left();
    }
}

vqPoint vqMovePath::position() const {
    return {saturate_to_int32(x_.position + x_.direction * overshoot_),
            saturate_to_int32(y_.position + y_.direction * overshoot_)};
}

void vqMovePath::advance() {
    switch (phase_) {
    case Phase::Line:
        follow_line();
        break;
    case Phase::Wave:
        follow_wave();
        break;
    // The last point of the wave can still be a little off the target's height.
    case Phase::WaveEnd:
        y_.position = y_.target;
        phase_ = Phase::Ended;
        break;
    case Phase::Arc:
        follow_arc();
        break;
    case Phase::Swing:
        swing();
        break;
    case Phase::Ended:
        break;
    }
    // A vertical move starts with an x step of 0, with which a swing would not reach its turning
    // point.
    x_.step = std::max<int64_t>(x_.step, 1);
}

void vqMovePath::follow_line() {
    x_.advance();
    y_.advance();
    if (x_.left() > 0 || y_.left() > 0)
        return;
    phase_ = swings_.empty() ? Phase::Ended : Phase::Swing;
    if (effect_ == MOVE_DAMPED)
        x_.step -= x_.step / 4;
}

void vqMovePath::follow_wave() {
    x_.advance();
    const double angle = WAVE_RADIANS_PER_POINT * (wave_index_ + 1);
    y_.position = to_int64(y_.target + amplitude_ * std::sin(angle));
    wave_index_ = (wave_index_ + wave_step_) % WAVE_POINTS;
    if (x_.left() == 0)
        phase_ = Phase::WaveEnd;
}

void vqMovePath::follow_arc() {
    x_.advance();
    y_.position = y_.target;
    if (x_.left() == 0) {
        phase_ = Phase::Ended;
        return;
    }
    // Runs up to pi at most, with the full height halfway: on a way of 300 pixels, 149 done give
    // pi / 2.
    const double angle = (arc_length_ - x_.left() + 1) * (std::numbers::pi / arc_length_);
    y_.position += to_int64(amplitude_ * std::sin(angle));
}

void vqMovePath::swing() {
    overshoot_ += swing_direction_ * x_.step;
    // Multiplying by the direction lets one test serve swings both ways.
    if ((overshoot_ - swings_.front() * swing_unit_) * swing_direction_ < 0)
        return;
    swings_ = swings_.subspan(1);
    swing_direction_ = -swing_direction_;
    const bool settling = effect_ == MOVE_BOUNCE && swings_.size() == 1;
    x_.step = settling ? 1 : x_.step - x_.step / 2;
    if (swings_.empty()) {
        overshoot_ = 0;
        phase_ = Phase::Ended;
    }
}
