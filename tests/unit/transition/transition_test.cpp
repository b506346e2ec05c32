/*
 * Checks the arithmetic behind transitions: a speed becomes a step, steps become frame counts and
 * positions, and an edge turns a distance along the way into a rectangle of the image. Those tests
 * compare with fixed tables. The puzzle tests draw from one global random state, so crt_seed() has
 * to come right before a shuffle that is to be repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "base/random.h"
#include "transition/effects/puzzle.h"
#include "transition/orientation.h"
#include "transition/speed.h"

namespace {

// The shuffle as the rule states it: a random tile, else the nearest free one below it, else the
// nearest free one above it, one tile at a time.
std::vector<int32_t> shuffle_by_search(int32_t count) {
    std::vector<int32_t> order;
    std::vector<bool> taken(count);
    for (int32_t drawn = 0; drawn < count; ++drawn) {
        const int32_t first = static_cast<int32_t>(crt_rand() * count);
        int32_t tile = first;
        while (tile >= 0 && taken[tile])
            --tile;
        // Here the drawn tile and those below it are taken. The upward scan needs no bound,
        // because fewer than count tiles are taken: with 0 and 1 gone out of 4, a draw of 1 ends
        // on 2.
        if (tile < 0)
            for (tile = first + 1; taken[tile];)
                ++tile;
        taken[tile] = true;
        order.push_back(tile);
    }
    return order;
}

} // namespace

TEST(Speed, NamedSpeedsDivideTheExtent) {
    // A named speed divides the extent, with 1 as the least step: 640 / 70 gives 9, but 100 / 200
    // gives 0 and becomes 1.
    const vqSpeedTable divisors = {70, 30, 200};
    const struct {
        int32_t speed, extent, step;
    } cases[] = {
        {NORMALSPEED, 640, 9}, {FASTSPEED, 640, 21}, {SLOWSPEED, 640, 3},
        {SLOWSPEED, 100, 1},   {12, 640, 12},        {0, 640, 1},
        {-4, 640, 1},          {INT32_MIN, 640, 1},  {INT32_MAX, 1, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tfx_step_size(c.speed, c.extent, divisors), c.step) << c.speed << " " << c.extent;
}

// The count of a run whose last step may be short; a run that begins with a frame of its own has
// one more.
TEST(Speed, FramesCoverTheWay) {
    const struct {
        int64_t total;
        int32_t step, frames;
    } cases[] = {
        {640, 9, 72}, {639, 9, 71},      {0, 9, 1},
        {-5, 9, 1},   {1, INT32_MAX, 1}, {int64_t{INT32_MAX} * 4, 1, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tfx_frame_count(c.total, c.step), c.frames) << c.total << " " << c.step;
    EXPECT_EQ(tfx_position(INT32_MAX, INT32_MAX, 640), 640);
    EXPECT_EQ(tfx_position(3, 5, 640), 15);
}

TEST(Orientation, EdgesMapTheWayOntoTheImage) {
    const vqSize image = {10, 4};
    const struct {
        vqEdge edge;
        vqRect band; // the first 3 lines
    } cases[] = {
        {vqEdge::Left, {0, 0, 3, 4}},
        {vqEdge::Right, {7, 0, 3, 4}},
        {vqEdge::Top, {0, 0, 10, 3}},
        {vqEdge::Bottom, {0, 1, 10, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vqOrientation::from_edge(image, c.edge).band(0, 3), c.band)
            << static_cast<int>(c.edge);

    // Counted from the right edge, 3 lines at distance 2 begin at x = 10 - 2 - 3 = 5.
    const vqBlitArea moved = vqOrientation::from_edge(image, vqEdge::Right).moved_band(0, 2, 3);
    EXPECT_EQ(moved.from, (vqPoint{7, 0}));
    EXPECT_EQ(moved.to, (vqPoint{5, 0}));
}

TEST(Puzzle, ShuffleKeepsTheOrderOfTheSearch) {
    for (const int32_t count : {1, 2, 3, 12, 336, 713, 4000}) {
        for (const uint64_t seed : {1u, 2u, 77u}) {
            crt_seed(seed);
            const std::vector<int32_t> expected = shuffle_by_search(count);
            // Seeding again gives both shuffles the same draws, so tfx_shuffle_tiles() must use
            // them just as the search does.
            crt_seed(seed);
            EXPECT_EQ(tfx_shuffle_tiles(count), expected) << count << " " << seed;
        }
    }
}

TEST(Puzzle, EveryTileComesOnce) {
    crt_seed(5);
    std::vector<int32_t> order = tfx_shuffle_tiles(251001);
    std::ranges::sort(order);
    std::vector<int32_t> all(order.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(order, all);
}
