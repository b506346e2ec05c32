#include "image/draw/window.h"

#include <opencv2/imgproc.hpp>

#include <cfloat>
#include <cmath>

#include "base/numbers.h"
#include "display/geometry.h"
#include "kernels/planes.h"

namespace {

constexpr int64_t HALF = SCAN_ONE / 2;

using Wide = __int128; // for products that may pass 64 bits

int64_t pixel_of(int64_t fixed) { return floor_div(fixed, SCAN_ONE); }

// A point in 16.16 fixed point.
struct Fixed {
    int64_t x = 0;
    int64_t y = 0;

    static Fixed of(vqPoint point) { return {point.x * SCAN_ONE, point.y * SCAN_ONE}; }
    Fixed operator+(Fixed other) const { return {x + other.x, y + other.y}; }
    Fixed operator-(Fixed other) const { return {x - other.x, y - other.y}; }
};

// What OpenCV draws into: the window with room around it. Only the window is kept.
struct Canvas {
    vqAlpha pixels;
    cv::Mat image;
    vqPoint corner; // of the image, among the points
    vqRect window;  // among the points
    vqScanWindow kept;

    Canvas(vqRect window, int32_t margin)
        : pixels(rect_grown(window, margin).size()),
          image(pixels.size().height, pixels.size().width, CV_8UC1, pixels.view().data,
                pixels.view().pitch),
          corner(window.origin() - vqPoint{margin, margin}),
          window(window), kept{pixels.view().sub(rect_at({margin, margin}, window.size())),
                               window.origin()} {}

    cv::Point local(Fixed point) const {
        return {static_cast<int>(point.x - corner.x * SCAN_ONE),
                static_cast<int>(point.y - corner.y * SCAN_ONE)};
    }

    // Whether a disc about `centre` could reach into the window.
    bool near(Fixed centre, int64_t radius) const {
        const vqRect reach = rect_grown(window, static_cast<int32_t>(radius + 3));
        const int64_t x = pixel_of(centre.x + HALF), y = pixel_of(centre.y + HALF);
        return x >= reach.x && x < reach.right() && y >= reach.y && y < reach.bottom();
    }
};

// A walk along the longer axis of a side, one pixel at a time, with a 16.16 step on the other.
struct Walk {
    bool across; // along x
    Fixed from;  // the upper or left end
    Fixed to;

    Walk(Fixed a, Fixed b) {
        const int64_t dx = b.x - a.x, dy = b.y - a.y;
        across = std::abs(dx) > std::abs(dy);
        const bool turned = across ? dx < 0 : dy < 0;
        from = turned ? b : a;
        to = turned ? a : b;
    }

    int64_t along(Fixed p) const { return across ? p.x : p.y; }
    int64_t side(Fixed p) const { return across ? p.y : p.x; }
    Fixed point(int64_t along_axis, int64_t side_axis) const {
        return across ? Fixed{along_axis, side_axis} : Fixed{side_axis, along_axis};
    }

    int64_t length() const { return along(to) - along(from); }
    int64_t step() const {
        return static_cast<int64_t>(Wide{side(to) - side(from)} * SCAN_ONE / (length() | 1));
    }

    // The window's span on either axis, as the walk sees it.
    std::pair<int64_t, int64_t> span(vqRect window, bool on_side) const {
        const bool x = across != on_side;
        return x ? std::pair<int64_t, int64_t>{window.x, window.right() - 1}
                 : std::pair<int64_t, int64_t>{window.y, window.bottom() - 1};
    }
};

// OpenCV's anti-aliased line: three pixels across each step of the walk, whose first two and last
// two are dimmed, and nothing else of its second end than where the walk stops and its step. The
// part of a long side across the window is drawn as a walk that starts where the whole walk would
// be, with an end that gives the same step.
class SmoothLine {
public:
    // How many steps a part may be made longer at either end to find one.
    static constexpr int32_t MAX_LONGER = 3;
    // How far around the window its image must reach.
    static constexpr int32_t MARGIN = 10 + MAX_LONGER;

    SmoothLine(Fixed a, Fixed b) : walk_(a, b), step_(walk_.step()) {}

    // Returns false when no part can be made that keeps the step.
    bool draw(Canvas& canvas) const {
        const Fixed from = walk_.from;
        const int64_t column = pixel_of(walk_.along(from));
        const int64_t count = pixel_of(walk_.along(walk_.to) + SCAN_ONE) - column; // of steps
        const int64_t fraction = walk_.along(from) - column * SCAN_ONE;
        const int64_t side_start = walk_.side(from) + floor_div(step_ * -fraction, SCAN_ONE) + HALF;

        // The steps that matter, along the walk and then across it: each touches a pixel on
        // either side of its own.
        const auto [low, high] = walk_.span(canvas.window, false);
        const auto [side_low, side_high] = walk_.span(canvas.window, true);
        int64_t first = std::max<int64_t>(0, low - 3 - column);
        int64_t last = std::min(count, high + 3 - column);
        const int64_t below = (side_low - 6) * SCAN_ONE - side_start;
        const int64_t above = (side_high + 7) * SCAN_ONE - side_start;
        if (step_ > 0) {
            first = std::max(first, ceil_div(below, step_));
            last = std::min(last, ceil_div(above, step_) - 1);
        } else if (step_ < 0) {
            first = std::max(first, floor_div(-above, -step_) + 1);
            last = std::min(last, floor_div(-below, -step_));
        } else if (below > 0 || above <= 0) {
            return true;
        }
        if (first > last)
            return true;
        const bool whole_start = first == 0;
        const bool whole_end = last == count;
        if (!whole_end && last - first < 2)
            last = std::min(first + 2, count);
        if (!whole_start && last - first < 2)
            first = std::max<int64_t>(last - 2, 0);

        // Near a diagonal, the only end that gives a short part the step may turn its walk onto
        // the other axis; a part a step longer has one that does not.
        for (int64_t longer = 0; longer <= MAX_LONGER; ++longer)
            if (draw_part(canvas, std::max<int64_t>(first - longer, 0),
                          std::min(last + longer, count), count))
                return true;
        return false;
    }

private:
    // Draws the steps `first` to `last` of the walk's `count`, if an end keeps the step.
    bool draw_part(Canvas& canvas, int64_t first, int64_t last, int64_t count) const {
        const Fixed from = walk_.from;
        const Fixed start = first == 0 ? from
                                       : walk_.point(walk_.along(from) + first * SCAN_ONE,
                                                     walk_.side(from) + first * step_);
        // The walk stops at the pixel after its end.
        const int64_t end_along =
            last == count ? walk_.along(walk_.to) : walk_.along(from) + (last - 1) * SCAN_ONE;
        const int64_t length = end_along - walk_.along(start);
        if (first == 0 && last == count) {
            cv::line(canvas.image, canvas.local(from), canvas.local(walk_.to), SCAN_COVERED, 1,
                     cv::LINE_AA, SCAN_FRACTION_BITS);
            return true;
        }
        if (length < SCAN_ONE)
            return false;
        const int64_t guess =
            walk_.side(start) + static_cast<int64_t>(Wide{length} * step_ / SCAN_ONE);
        for (int64_t rest = -3; rest <= 3; ++rest) {
            const int64_t side = guess + rest - walk_.side(start);
            if (std::abs(side) < length &&
                static_cast<int64_t>(Wide{side} * SCAN_ONE / (length | 1)) == step_) {
                cv::line(canvas.image, canvas.local(start),
                         canvas.local(walk_.point(end_along, guess + rest)), SCAN_COVERED, 1,
                         cv::LINE_AA, SCAN_FRACTION_BITS);
                return true;
            }
        }
        return false;
    }

    Walk walk_;
    int64_t step_;
};

// OpenCV's line between fixed-point ends without anti-aliasing: the pixel nearest the second end,
// and a walk from the first, a half pixel in.
void draw_sharp_line(Canvas& canvas, Fixed a, Fixed b) {
    const Walk walk(a, b);
    draw_scan_put(canvas.kept, pixel_of(walk.to.x + HALF), pixel_of(walk.to.y + HALF));
    const int64_t step = walk.step();
    const int64_t count = walk.length() >> SCAN_FRACTION_BITS;
    const int64_t start = pixel_of(walk.along(walk.from) + HALF);
    const int64_t side = walk.side(walk.from) + HALF;
    const auto [low, high] = walk.span(canvas.window, false);
    for (int64_t k = std::max<int64_t>(0, low - start); k <= std::min(count, high - start); ++k) {
        const int64_t across = pixel_of(side + k * step);
        if (walk.across)
            draw_scan_put(canvas.kept, start + k, across);
        else
            draw_scan_put(canvas.kept, across, start + k);
    }
}

// OpenCV's fill of a convex polygon in fixed point: its sides, then between two chains of them
// from the top corner, row by row; a chain takes its next side where the last one ends.
void fill_convex(Canvas& canvas, std::span<const Fixed> corners, bool smooth) {
    const int count = static_cast<int>(corners.size());
    Fixed before = corners.back();
    for (const Fixed corner : corners) {
        if (smooth)
            SmoothLine(before, corner).draw(canvas);
        else
            draw_sharp_line(canvas, before, corner);
        before = corner;
    }

    const auto row_of = [](const Fixed& p) { return pixel_of(p.y + HALF); };
    int top = 0;
    int64_t bottom = row_of(corners[0]);
    for (int i = 0; i < count; ++i) {
        if (corners[i].y < corners[top].y)
            top = i;
        bottom = std::max(bottom, row_of(corners[i]));
    }
    const int64_t delta_left = smooth ? SCAN_ONE - 1 : HALF;
    const int64_t delta_right = smooth ? 0 : HALF;

    struct Chain {
        int index;
        int direction;
        int64_t x = -SCAN_ONE;
        int64_t dx = 0;
        int64_t end;
    };
    int64_t y = row_of(corners[top]);
    Chain chains[2] = {{top, 1, -SCAN_ONE, 0, y}, {top, count - 1, -SCAN_ONE, 0, y}};
    int sides = count;
    const int64_t first_row = y;
    while (true) {
        if (!smooth || y < bottom || y == first_row) {
            for (Chain& chain : chains) {
                if (y < chain.end)
                    continue;
                int from = chain.index;
                int to = (from + chain.direction) % count;
                while (sides-- > 0) {
                    const int64_t row = row_of(corners[to]);
                    if (row > y) {
                        chain.end = row;
                        chain.dx =
                            ((corners[to].x - corners[from].x) * 2 + (row - y)) / (2 * (row - y));
                        chain.x = corners[from].x;
                        chain.index = to;
                        break;
                    }
                    from = to;
                    to = (to + chain.direction) % count;
                }
            }
        }
        if (sides < 0)
            break;
        // Up to the next row at which a chain may take a new side, every row steps alike.
        int64_t stop = std::min(chains[0].end, chains[1].end);
        stop = std::min(stop <= y ? y + 1 : stop, bottom + 1);
        const int64_t from_row = std::max<int64_t>(y, canvas.window.y);
        const int64_t to_row = std::min<int64_t>(stop, canvas.window.bottom());
        for (int64_t row = from_row; row < to_row; ++row) {
            const int64_t a = chains[0].x + (row - y) * chains[0].dx;
            const int64_t b = chains[1].x + (row - y) * chains[1].dx;
            const int64_t left = std::min(a, b), right = std::max(a, b);
            draw_scan_run(canvas.kept, row, pixel_of(left + delta_left),
                          pixel_of(right + delta_right));
        }
        for (Chain& chain : chains)
            chain.x += (stop - y) * chain.dx;
        y = stop;
        if (y > bottom)
            break;
    }
}

// OpenCV's thick line: a quadrangle around the segment, and a disc at either end as `caps` asks.
void draw_thick_line(Canvas& canvas, vqPoint a, vqPoint b, int32_t thickness, bool smooth,
                     int caps) {
    const Fixed from = Fixed::of(a), to = Fixed::of(b);
    const double dx = double(a.x) - b.x, dy = double(b.y) - a.y;
    const double square = dx * dx + dy * dy;
    const int64_t half_width = int64_t{thickness} << (SCAN_FRACTION_BITS - 1);
    if (std::abs(square) > DBL_EPSILON) {
        const double scale = (half_width + (thickness & 1) * SCAN_ONE * 0.5) / std::sqrt(square);
        const Fixed offset = {std::lrint(dy * scale), std::lrint(dx * scale)};
        const Fixed corners[] = {from + offset, from - offset, to - offset, to + offset};
        fill_convex(canvas, corners, smooth);
    }
    const Fixed ends[] = {from, to};
    for (int i = 0; i < 2; ++i) {
        if (!(caps & (i + 1)))
            continue;
        const int64_t radius = (half_width + HALF) >> SCAN_FRACTION_BITS;
        if (!canvas.near(ends[i], radius))
            continue;
        if (smooth) {
            cv::circle(canvas.image, canvas.local(ends[i]), static_cast<int>(half_width),
                       SCAN_COVERED, cv::FILLED, cv::LINE_AA, SCAN_FRACTION_BITS);
        } else {
            const cv::Point centre = canvas.local(ends[i]);
            cv::circle(canvas.image,
                       {centre.x >> SCAN_FRACTION_BITS, centre.y >> SCAN_FRACTION_BITS},
                       static_cast<int>(radius), SCAN_COVERED, cv::FILLED, cv::LINE_8);
        }
    }
}

// Calls `each` with the sides of a polygon or the segment of a line, in the rasteriser's order.
template <typename Each>
void for_each_side(const vqFigure& figure, Each each) {
    const std::span<const vqPoint> points = figure.points;
    vqPoint from = figure.kind == vqFigure::Kind::Line ? points.front() : points.back();
    for (const vqPoint to : points.subspan(figure.kind == vqFigure::Kind::Line)) {
        each(from, to);
        from = to;
    }
}

bool draw_on_canvas(const vqFigure& figure, const vqScanWindow& window) {
    const bool thick = figure.kind != vqFigure::Kind::Area && figure.thickness > 1;
    const int32_t margin =
        thick ? SmoothLine::MARGIN + 2 * (figure.thickness / 2 + 4) : SmoothLine::MARGIN;
    const vqRect shown = rect_at(window.corner, window.plane.size);
    constexpr int32_t MOST = (int32_t{1} << (31 - SCAN_FRACTION_BITS)) - 1;
    if (std::max(shown.width, shown.height) > MOST - 2 * margin)
        return false;
    Canvas canvas(shown, margin);
    bool drawn = true;
    if (thick) {
        const int caps = figure.kind == vqFigure::Kind::Line ? 3 : 2;
        for_each_side(figure, [&](vqPoint from, vqPoint to) {
            draw_thick_line(canvas, from, to, figure.thickness, figure.antialiased, caps);
        });
    } else {
        for_each_side(figure, [&](vqPoint from, vqPoint to) {
            drawn = drawn && SmoothLine(Fixed::of(from), Fixed::of(to)).draw(canvas);
        });
    }
    if (!drawn)
        return false;
    pix_combine_planes(canvas.pixels, window.plane, {{margin, margin}, {}, window.plane.size},
                       vqPlaneMode::Copy);
    return true;
}

} // namespace

bool draw_window_coverage(const vqFigure& figure, const vqScanWindow& window) {
    if (figure.points.empty())
        return true;
    const bool thin = figure.kind == vqFigure::Kind::Area || figure.thickness == 1;
    if (figure.antialiased || !thin) {
        if (!draw_on_canvas(figure, window))
            return false;
    } else {
        for_each_side(figure,
                      [&](vqPoint from, vqPoint to) { draw_scan_segment(from, to, window); });
    }
    if (figure.kind == vqFigure::Kind::Area)
        draw_scan_inside(figure.points, window);
    return true;
}
