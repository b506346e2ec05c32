// The points that a move visits. Pure arithmetic: nothing here draws or waits.
//
// A move first travels to its target, along a line or a curve. BOUNCE and DAMPED then swing about
// the target, on both axes alike, in a fixed series of ever shorter and slower swings.
#pragma once

#include <span>

#include "scene/move/move_object.h"

class vqMovePath {
public:
    // The route's ends are resolved and differ, and its speed is in pixels. The object's shape says
    // which axis of a diagonal move gets that speed. BIGSINE fills the output's height.
    vqMovePath(const vqMoveRoute& route, vqSize object, int32_t output_height);

    vqPoint position() const;
    bool has_ended() const { return phase_ == Phase::Ended; }

    void advance();

private:
    enum class Phase { Line, Wave, WaveEnd, Arc, Swing, Ended };

    struct Track {
        int64_t position = 0;
        int64_t target = 0;
        int64_t direction = 0; // -1, 0 or 1
        int64_t step = 0;
        int64_t remainder = 0; // pixels to be given out, one a frame, on top of the step
        int64_t braking_distance = 0;
        int64_t braking = 0;

        Track(int32_t from, int32_t to, int32_t speed);

        int64_t left() const { return (target - position) * direction; }
        void keep_pace_with(const Track& major);
        void start_braking();
        void advance();
    };

    void choose_curve(int32_t output_height);
    void follow_line();
    void follow_wave();
    void follow_arc();
    void swing();

    vqMoveEffect effect_;
    Phase phase_ = Phase::Line;
    Track x_; // its step is also that of the swings
    Track y_;

    double amplitude_ = 0; // of a wave or an arc, downwards
    int64_t wave_step_ = 0;
    int64_t wave_index_ = 0;
    int64_t arc_length_ = 0;

    std::span<const int> swings_; // the turning points still to come, in units beyond the target
    int64_t swing_unit_ = 0;
    int64_t swing_direction_ = 1;
    int64_t overshoot_ = 0;
};
