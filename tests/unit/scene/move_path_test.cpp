/*
 * Steps moves to their end and compares the positions frame by frame. `walk` builds a path and
 * collects its points, and `turning_points` reduces a long swing to where it reverses and stops.
 * The number of points gives the speed of each leg, since a leg's length divided by its speed is
 * its count of frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/move/path.h"

namespace {

using Points = std::vector<vqPoint>;

constexpr vqSize SQUARE = {40, 40};
constexpr vqSize WIDE = {100, 20};

// Advances before it records, so the start is not among the points while the target is the last.
Points walk(const vqMoveRoute& route, vqSize object = SQUARE) {
    Points points;
    for (vqMovePath path(route, object, 480); !path.has_ended();) {
        path.advance();
        points.push_back(path.position());
    }
    return points;
}

// Where the move turns round, and where it ends.
Points turning_points(const Points& points) {
    // Looks at x alone, so it suits only moves with a horizontal part. The points must not be
    // empty, because the last one is added unasked.
    Points turns;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        if ((points[i].x > points[i - 1].x) != (points[i + 1].x > points[i].x))
            turns.push_back(points[i]);
    turns.push_back(points.back());
    return turns;
}

TEST(MovePath, LinesEndAtTheTarget) {
    EXPECT_EQ(walk({{0, 0}, {100, 0}, 30}), (Points{{30, 0}, {60, 0}, {90, 0}, {100, 0}}));
    EXPECT_EQ(walk({{5, 20}, {5, 0}, 10, MOVE_SINE}), (Points{{5, 10}, {5, 0}}));
    // The distance is 2^32 - 1 and does not fit 32 bits, yet each step has to land exactly.
    EXPECT_EQ(walk({{INT32_MAX, 0}, {INT32_MIN, 0}, INT32_MAX}),
              (Points{{0, 0}, {INT32_MIN + 1, 0}, {INT32_MIN, 0}}));
}

TEST(MovePath, TheObjectsShapeChoosesTheAxisThatHasTheSpeed) {
    // For a wide object x has the speed, though y has much further to go: 10 pixels at 10 take one
    // frame. The square object below goes by its longer axis and needs three.
    EXPECT_EQ(walk({{0, 0}, {10, 400}, 10}, WIDE), (Points{{10, 400}}));
    EXPECT_EQ(walk({{0, 0}, {-8, 30}, 10}), (Points{{-3, 10}, {-6, 20}, {-8, 30}}));
}

TEST(MovePath, SmoothOutBrakesWithinSixSteps) {
    Points expected;
    // Full speed until 50 pixels are left, then steps of 9, 8 and so on down to 1 reach 65, and
    // the last 5 pixels go singly.
    for (const int32_t x : {10, 20, 29, 37, 44, 50, 55, 59, 62, 64, 65, 66, 67, 68, 69, 70})
        expected.push_back({x, 0});
    EXPECT_EQ(walk({{0, 0}, {70, 0}, 10, MOVE_SMOOTHOUT}), expected);
}

TEST(MovePath, SwingsShrinkAndSlowDown) {
    const Points bounce = walk({{0, 0}, {200, 0}, 10, MOVE_BOUNCE});
    EXPECT_EQ(turning_points(bounce),
              (Points{{360, 0}, {120, 0}, {240, 0}, {180, 0}, {210, 0}, {200, 0}}));
    // Each overshoot is half the one before: 160, 80, 40, 20, 10. The speed is halved as well,
    // rounded up: 10, 5, 3, 2, 1, 1.
    EXPECT_EQ(bounce.size(), 360u / 10 + 240 / 5 + 120 / 3 + 60 / 2 + 30 + 10);

    // A vertical move swings as far, but by a pixel a frame.
    const Points vertical = walk({{0, 0}, {0, 40}, 10, MOVE_BOUNCE});
    EXPECT_EQ(vertical.size(), 4u + 160 + 240 + 120 + 60 + 30 + 10);
    EXPECT_EQ(vertical[4 + 159], (vqPoint{0, 200}));
    EXPECT_EQ(vertical.back(), (vqPoint{0, 40}));
    EXPECT_EQ(walk({{0, 0}, {0, -40}, 10, MOVE_DAMPED}).size(), 4u + 80 + 80);

    const Points damped = walk({{100, 0}, {0, 50}, 10, MOVE_DAMPED}, WIDE);
    // The overshoot of 80 moves both axes: x from 0 to -80 and y from 50 to 130.
    EXPECT_EQ(turning_points(damped), (Points{{-80, 130}, {0, 50}}));
    EXPECT_EQ(damped.size(), 100u / 10 + 80 / 8 + 80 / 4);
}

TEST(MovePath, CurvesComeBackToTheLine) {
    // 150 sin(101 pi / 300) = 130.7 and 150 sin(201 pi / 300) = 129.1
    EXPECT_EQ(walk({{0, 300}, {300, 300}, 100, MOVE_UPPERCURVE}),
              (Points{{100, 170}, {200, 171}, {300, 300}}));
    // A wave step of 100 starts at point 37 and goes on to 58: sin 3.04 = 0.1014, sin 4.72 =
    // -0.99997
    EXPECT_EQ(walk({{0, 300}, {800, 300}, 400, MOVE_BIGSINE}),
              (Points{{400, 324}, {800, 60}, {800, 300}}));
}

} // namespace
