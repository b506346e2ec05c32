/*
 * Checks display geometry by exact numbers: special positions, sizes that keep their aspect,
 * bounds of turned rectangles, polygon cuts and arcs. Nearly every test hands plain values to a
 * function and compares the whole result, so a change in rounding or in an inclusive edge shows
 * here. Only the test of the anchor and the clip region depends on shared state, the current
 * output target, which it overrides with a picture of its own.
 */
#include "display/geometry.h"

#include <gtest/gtest.h>

#include "base/scope.h"
#include "display/clip_region.h"
#include "display/display.h"
#include "image/bgpic.h"

TEST(Positions, EachConstantOwnsItsZoneOnItsOwnAxis) {
    // A special position reaches 4999 to either side of its constant. So -95000, which is 5000
    // below POSITION_LEFT, and -15000, which is 5000 above POSITION_BOTTOMOUT, are plain
    // coordinates. The first row gives (640 - 100) / 2 + 10 = 280.
    const struct {
        int32_t given, x, y;
    } cases[] = {
        {POSITION_CENTER + 10, 280, 280},
        {POSITION_CENTER + 4999, 5269, 5269},
        {POSITION_CENTER - 4999, -4729, -4729},
        {-95000, -95000, -95000},
        {POSITION_LEFT + 1, 1, -89999},
        {POSITION_RIGHT - 5, 535, -80005},
        {POSITION_LEFTOUT, -100, -50000},
        {POSITION_RIGHTOUT, 640, -40000},
        {POSITION_TOP, -70000, 0},
        {POSITION_BOTTOM, -60000, 540},
        {POSITION_TOPOUT, -30000, -100},
        {POSITION_BOTTOMOUT + 4999, -15001, 5639},
        {-15000, -15000, -15000},
        {INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gfx_resolve_position_in({640, 640}, {c.given, c.given}, {100, 100}),
                  (vqPoint{c.x, c.y}))
            << c.given;
}

TEST(Positions, OnlySpecialOnesFollowTheAnchorAndTheClipRegion) {
    vqBGPic target;
    target.script.size = {640, 480};
    // The target is declared before the override, so it is still alive when the override ends.
    const vqOverride output(current_output.target, &target);
    // The anchor shifts only the special axis: 270 + 0.5 * 100 = 320, while the plain 7 stays.
    EXPECT_EQ(gfx_resolve_position({POSITION_CENTER, 7}, {100, 50}, {0.5, 0.5}), (vqPoint{320, 7}));

    target.clip = std::make_shared<vqClipRegion>();
    target.clip->rect = {100, 20, 200, 80};
    // Inside the clip region x is 100 + (200 - 100) / 2 = 150 and y is 20 + 80 - 50 = 50.
    EXPECT_EQ(gfx_resolve_position({POSITION_CENTER, POSITION_BOTTOM}, {100, 50}),
              (vqPoint{150, 50}));
    // With an explicit span the clip region plays no part: (640 - 100) / 2 = 270.
    EXPECT_EQ(gfx_resolve_x(POSITION_CENTER, 100, 640), 270);
}

TEST(KeepAspect, RoundsAndNeverGivesASizeThatItWouldRefuse) {
    EXPECT_EQ(*gfx_resolve_keep_aspect({200, 100}, {KEEPASPRAT, 300}), (vqSize{600, 300}));
    EXPECT_EQ(*gfx_resolve_keep_aspect({3, 2}, {100, KEEPASPRAT}), (vqSize{100, 67}));
    EXPECT_EQ(*gfx_resolve_keep_aspect({2, 1}, {5, KEEPASPRAT}), (vqSize{5, 3}));
    // 10 * 2 / 640 would round to 0, so the result is held at 1; the next case is held at
    // INT32_MAX in the same way.
    EXPECT_EQ(*gfx_resolve_keep_aspect({640, 2}, {10, KEEPASPRAT}), (vqSize{10, 1}));
    EXPECT_EQ(gfx_resolve_keep_aspect({640, 2}, {KEEPASPRAT, INT32_MAX})->width, INT32_MAX);
    EXPECT_EQ(gfx_resolve_keep_aspect({1, 1}, {0, KEEPASPRAT}).error(), ERR_SIZE_NOT_POSITIVE);
    EXPECT_EQ(gfx_resolve_keep_aspect({1, 1}, {KEEPASPRAT, KEEPASPRAT}).error(), ERR_WRONG_USAGE);
}

TEST(TransformBounds, TurnAboutTheAnchor) {
    EXPECT_EQ(gfx_transform_bounds({3, -4, 100, 50}, {0.3, 0.7}, {}), (vqRect{3, -4, 100, 50}));
    // About (50, 25): x runs from 50 - 25 to 50 + 24, y from 25 - 49 to 25 + 50.
    EXPECT_EQ(gfx_transform_bounds({0, 0, 100, 50}, {0.5, 0.5}, {0, -1, 1, 0}),
              (vqRect{25, -24, 50, 100}));
}

TEST(Polygons, AreCutAtEachEdge) {
    using Polygon = std::vector<vqPoint>;
    const Polygon triangle{{0, 0}, {10, 5}, {0, 10}};
    EXPECT_EQ(gfx_clip_polygon_edge(triangle, 0, vqClipEdge::Left), triangle);
    EXPECT_EQ(gfx_clip_polygon_edge(triangle, -1, vqClipEdge::Bottom), Polygon{});
    // 0 + trunc(2.5) on the way out, 5 + trunc(2.5) on the way back.
    EXPECT_EQ(gfx_clip_polygon_edge(triangle, 5, vqClipEdge::Right),
              (Polygon{{0, 0}, {5, 2}, {5, 7}, {0, 10}}));
    // The edge from the last point back to the first is cut too, which gives the closing {0, 2}.
    EXPECT_EQ(gfx_clip_polygon_edge(triangle, 2, vqClipEdge::Top),
              (Polygon{{4, 2}, {10, 5}, {0, 10}, {0, 2}}));
}

TEST(Arcs, RunClockwiseThroughWholeDegrees) {
    const std::vector<vqPoint> points = gfx_arc_points({10, 5}, 0, 360);
    ASSERT_EQ(points.size(), 361u);
    EXPECT_EQ(points[0], (vqPoint{20, 5}));
    // A quarter of the way round is the lowest point, since y grows downwards.
    EXPECT_EQ(points[90], (vqPoint{10, 10}));
    EXPECT_EQ(points[180], (vqPoint{0, 5}));
    EXPECT_EQ(points[360], points[0]);
    // The sine of 30 degrees is exactly a half: 2049 * 512 / 2048.
    EXPECT_EQ(gfx_arc_points({1024, 1024}, 30, 30)[0].y, 1024 + 512);
}
