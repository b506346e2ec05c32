#include "image/draw/coverage.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Too large to be rendered whole when only a part of it is wanted.
constexpr vqSize FRAME = {2100, 2050};
constexpr vqSize WINDOW = {300, 200};

// Some sides level, some upright, some of no length, and many that cross.
std::vector<vqPoint> random_points(std::minstd_rand& random, int count, int32_t border) {
    std::uniform_int_distribution<int32_t> x(border, FRAME.width - 1 - border),
        y(border, FRAME.height - 1 - border);
    std::vector<vqPoint> points = {{x(random), y(random)}};
    while (points.size() < size_t(count)) {
        const vqPoint last = points.back();
        switch (random() % 8) {
        case 0:
            points.push_back({x(random), last.y});
            break;
        case 1:
            points.push_back({last.x, y(random)});
            break;
        case 2:
            points.push_back(last);
            break;
        default:
            points.push_back({x(random), y(random)});
        }
    }
    return points;
}

// How many pixels of the window at `corner` differ from that part of the whole figure.
int differences_in_window(const vqFigure& figure, vqPoint corner) {
    const vqAlpha whole = draw_coverage(figure, FRAME);
    vqFigure seen_figure = figure;
    seen_figure.frame = rect_at(-corner, FRAME);
    const vqAlpha seen = draw_coverage(seen_figure, WINDOW);
    int differences = 0;
    for (int32_t y = 0; y < WINDOW.height; ++y)
        for (int32_t x = 0; x < WINDOW.width; ++x)
            differences += seen.view().row(y)[x] != whole.view().row(corner.y + y)[corner.x + x];
    return differences;
}

// Where only a window of a large figure is seen, it is worked out alone, and comes out as that
// part of the figure rendered whole: fills and strokes of any thickness, smooth or not.
TEST(Coverage, AWindowOfALargeFigureIsThatPartOfTheWhole) {
    std::minstd_rand random(7);
    constexpr int32_t THICKNESSES[] = {1, 2, 3, 8, 25};
    for (int round = 0; round < 600; ++round) {
        const auto kind = vqFigure::Kind(round % 3);
        const bool antialiased = round / 3 % 2;
        const int32_t thickness =
            kind == vqFigure::Kind::Area ? 1 : THICKNESSES[round / 6 % std::size(THICKNESSES)];
        const int count = kind == vqFigure::Kind::Line ? 2 : 3 + round % 40;
        // A stroke stays inside the frame, as the margins of a shape's canvas keep it.
        const std::vector<vqPoint> points = random_points(random, count, thickness / 2 + 3);
        const vqFigure figure = {kind, points, rect_of(FRAME), thickness, antialiased};
        for (int window = 0; window < 4; ++window) {
            const vqPoint corner = {int32_t(random() % (FRAME.width - WINDOW.width)),
                                    int32_t(random() % (FRAME.height - WINDOW.height))};
            EXPECT_EQ(differences_in_window(figure, corner), 0)
                << "round " << round << ", window at " << corner.x << "," << corner.y;
        }
    }
}

// Smooth figures with sides on a diagonal that cross only a pixel or two of the window: a stroke
// whose end lies just outside it, and a fill. Each such side is drawn as the whole figure has it.
TEST(Coverage, DiagonalSidesThatJustCrossTheWindow) {
    using enum vqFigure::Kind;
    const struct {
        vqFigure::Kind kind;
        int32_t thickness;
        std::vector<vqPoint> points;
        vqPoint corner;
    } CASES[] = {
        {Line, 6, {{954, 897}, {510, 453}}, {800, 900}},
        {Line, 4, {{1060, 889}, {37, 1912}}, {838, 891}},
        {Line, 12, {{741, 467}, {1555, 1281}}, {436, 472}},
        {Line, 6, {{1650, 423}, {1753, 526}}, {1503, 426}},
        {Area,
         1,
         {{1132, 476}, {1359, 249}, {1291, 316}, {1098, 509}, {960, 370}, {712, 618}},
         {895, 442}},
    };
    for (const auto& [kind, thickness, points, corner] : CASES) {
        const vqFigure figure = {kind, points, rect_of(FRAME), thickness, true};
        EXPECT_EQ(differences_in_window(figure, corner), 0)
            << "thickness " << thickness << " from " << points[0].x << "," << points[0].y;
    }
}

} // namespace
