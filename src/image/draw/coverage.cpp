#include "image/draw/coverage.h"

#include <opencv2/imgproc.hpp>

#include "display/geometry.h"
#include "image/draw/scan.h"
#include "image/draw/segment.h"
#include "kernels/planes.h"

// OpenCV's core refers to this for OpenGL, which is never used here. Having it spares the player
// the loading of the GL libraries; being hidden, it is not what SDL finds.
extern "C" [[gnu::visibility("hidden")]] void* glXGetProcAddressARB(const unsigned char*) {
    return nullptr;
}

namespace {

// Cutting a figure moves its slanted sides by a fraction of a pixel, so up to this size the whole
// frame is rendered, however little of it is wanted. Beyond it only anti-aliased and thick strokes
// are cut: the others are scanned.
constexpr int64_t MAX_UNCUT_AREA = 2048 * 2048;

// OpenCV takes time over every row of a figure, even outside the image. `reach` is far enough out
// for the cuts to stay unseen.
std::vector<vqPoint> cut_to(const vqFigure& figure, vqRect reach) {
    if (figure.kind == vqFigure::Kind::Line) {
        const auto kept = draw_clip_segment({figure.points[0], figure.points[1]}, reach);
        return kept ? std::vector{kept->from, kept->to} : std::vector<vqPoint>{};
    }
    std::vector<vqPoint> points(figure.points.begin(), figure.points.end());
    points = gfx_clip_polygon_edge(points, reach.x, vqClipEdge::Left);
    points = gfx_clip_polygon_edge(points, reach.y, vqClipEdge::Top);
    points = gfx_clip_polygon_edge(points, reach.right(), vqClipEdge::Right);
    return gfx_clip_polygon_edge(points, reach.bottom(), vqClipEdge::Bottom);
}

// A fill or a one-pixel stroke is worked out for the wanted window alone, exactly as the whole
// figure is rendered.
bool is_scanned(const vqFigure& figure) {
    return figure.kind == vqFigure::Kind::Area || figure.thickness == 1;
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

// OpenCV's anti-aliased line walks the longer axis from its upper or left end, one pixel at a time,
// and moves along the other by a 16.16 step that it works out once from the two ends. Only the
// first two and the last two pixels of the walk are dimmed, and the second end counts for nothing
// else. So the part of a long segment across a window comes out as in the whole walk when it is
// drawn from where the whole walk would be, given the same step.
class SmoothLine {
public:
    static constexpr int FRACTION_BITS = 16;
    static constexpr int64_t ONE = int64_t{1} << FRACTION_BITS;
    // The window's image reaches this far around it, so that what the walk dims or blurs at the
    // ends of a part lies outside the window.
    static constexpr int32_t MARGIN = 8;

    SmoothLine(vqPoint from, vqPoint to) {
        int64_t dx = (int64_t{to.x} - from.x) * ONE;
        int64_t dy = (int64_t{to.y} - from.y) * ONE;
        across_ = std::abs(dx) > std::abs(dy);
        if (across_ ? dx < 0 : dy < 0) {
            std::swap(from, to);
            dx = -dx;
            dy = -dy;
        }
        const int64_t length = across_ ? dx : dy;
        const int64_t side = across_ ? dy : dx;
        step_ = static_cast<int64_t>(__int128{side} * ONE / (length | 1)); // beyond 64 bits
        start_ = across_ ? from.x : from.y;
        side_start_ = (across_ ? from.y : from.x) * ONE;
        steps_ = length / ONE;
    }

    // Into `image`, which lies at `corner` among the points and holds the window with MARGIN
    // around it.
    void draw(cv::Mat& image, vqPoint corner) const {
        const int64_t low = (across_ ? corner.x : corner.y) + MARGIN;
        const int64_t high = low + (across_ ? image.cols : image.rows) - 2 * MARGIN - 1;
        const int64_t side_low = (across_ ? corner.y : corner.x) + MARGIN;
        const int64_t side_high = side_low + (across_ ? image.rows : image.cols) - 2 * MARGIN - 1;

        // The steps in the window's reach along the walk, and then across it: each pixel also
        // touches its neighbours across the walk.
        int64_t first = std::max<int64_t>(0, low - 3 - start_);
        int64_t last = std::min(steps_, high + 3 - start_);
        const int64_t from_side = side_start_ + ONE / 2;
        const int64_t below = (side_low - 6) * ONE - from_side;  // first * step_ reaches it
        const int64_t above = (side_high + 7) * ONE - from_side; // (last + 1) * step_ stays under
        if (step_ > 0) {
            first = std::max(first, ceil_div(below, step_));
            last = std::min(last, ceil_div(above, step_) - 2);
        } else if (step_ < 0) {
            first = std::max(first, floor_div(-above, -step_) + 1);
            last = std::min(last, floor_div(-below, -step_) - 1);
        } else if (below > 0 || above <= 0) {
            return;
        }
        if (first > last)
            return;
        if (first == last && last < steps_)
            ++last;
        else if (first == last && first > 0)
            --first;

        const int64_t count = last - first;
        const int64_t side_from = side_start_ + first * step_;
        int64_t side_to = side_from + count * step_;
        if (count > 0)
            side_to += rest_for(count);
        const auto place = [&](int64_t along, int64_t side) {
            const int64_t x = across_ ? along : side;
            const int64_t y = across_ ? side : along;
            return cv::Point(static_cast<int>(x - int64_t{corner.x} * ONE),
                             static_cast<int>(y - int64_t{corner.y} * ONE));
        };
        cv::line(image, place((start_ + first) * ONE, side_from),
                 place((start_ + last) * ONE, side_to), cv::Scalar(255), 1, cv::LINE_AA,
                 FRACTION_BITS);
    }

private:
    static int64_t floor_div(int64_t a, int64_t b) {
        const int64_t q = a / b;
        return q * b > a ? q - 1 : q;
    }
    static int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

    // What the second end needs beyond `count` steps for the walk to work out the same step.
    int64_t rest_for(int64_t count) const {
        const int64_t length = count * ONE;
        for (const int64_t rest : {0, 1, -1, 2, -2}) {
            const int64_t side = count * step_ + rest;
            if (std::abs(side) < length && side * ONE / (length | 1) == step_)
                return rest;
        }
        return 0;
    }

    bool across_;        // the walk goes along x
    int64_t step_;       // on the other axis, per pixel
    int64_t start_;      // the first pixel along the walk
    int64_t side_start_; // and where it lies on the other axis, in 16.16
    int64_t steps_;
};

// The anti-aliased sides are drawn into an image a little larger than the window, and the inside
// then covers them, as the rasteriser does it. Returns false when the image would be too large for
// its 16.16 coordinates.
bool scan_smooth(const vqFigure& figure, const vqScanWindow& window) {
    constexpr int32_t MOST = (int32_t{1} << (31 - SmoothLine::FRACTION_BITS)) - 1;
    const vqRect around = rect_grown(rect_at(window.corner, window.plane.size), SmoothLine::MARGIN);
    if (std::max(around.width, around.height) > MOST)
        return false;
    vqAlpha image(around.size());
    cv::Mat matrix(around.height, around.width, CV_8UC1, image.view().data, image.view().pitch);
    for_each_side(figure, [&](vqPoint from, vqPoint to) {
        SmoothLine(from, to).draw(matrix, around.origin());
    });
    pix_combine_planes(image, window.plane,
                       {{SmoothLine::MARGIN, SmoothLine::MARGIN}, {}, window.plane.size},
                       vqPlaneMode::Copy);
    if (figure.kind == vqFigure::Kind::Area)
        draw_scan_inside(figure.points, window);
    return true;
}

bool scan(const vqFigure& figure, const vqScanWindow& window) {
    if (figure.points.empty())
        return true;
    if (figure.antialiased)
        return scan_smooth(figure, window);
    if (figure.kind == vqFigure::Kind::Area)
        draw_scan_area(figure.points, window);
    else
        for_each_side(figure,
                      [&](vqPoint from, vqPoint to) { draw_scan_segment(from, to, window); });
    return true;
}

// The plane lies at `corner` among the points.
void rasterise(const vqFigure& figure, vqAlphaView plane, vqPoint corner) {
    constexpr int32_t REACH = 2 * MAX_STROKE_THICKNESS;
    const vqRect shown = rect_at(corner, plane.size);
    const vqRect reach = rect_grown(shown, REACH);
    std::vector<vqPoint> points(figure.points.begin(), figure.points.end());
    if (!std::ranges::all_of(points, [&](vqPoint point) { return reach.contains(point); }))
        points = cut_to(figure, reach);
    if (points.empty())
        return;

    std::vector<cv::Point> contour;
    for (const vqPoint point : points)
        contour.emplace_back(point.x - corner.x, point.y - corner.y);
    const cv::Point* first = contour.data();
    const int count = contour.size();
    const cv::Scalar covered(255);
    const int type = figure.antialiased ? cv::LINE_AA : cv::LINE_8;
    cv::Mat image(plane.size.height, plane.size.width, CV_8UC1, plane.data, plane.pitch);
    switch (figure.kind) {
    case vqFigure::Kind::Area:
        return cv::fillPoly(image, &first, &count, 1, covered, type);
    case vqFigure::Kind::Outline:
        return cv::polylines(image, &first, &count, 1, true, covered, figure.thickness, type);
    case vqFigure::Kind::Line:
        return cv::line(image, contour[0], contour[1], covered, figure.thickness, type);
    }
}

} // namespace

vqAlpha draw_coverage(const vqFigure& figure, vqSize plane) {
    vqAlpha coverage(plane);
    const vqRect frame = rect_of(figure.frame.size());
    const vqBlitArea wanted =
        vqBlitArea{{}, figure.frame.origin(), frame.size()}.clipped_to_target(rect_of(plane));
    if (wanted.empty() || figure.thickness > MAX_STROKE_THICKNESS)
        return coverage;

    // OpenCV's anti-aliasing is not exact at the very border of an image.
    constexpr int32_t BORDER = 4;
    const vqRect rendered = frame.size().area() <= MAX_UNCUT_AREA
                                ? frame
                                : rect_intersect(frame, rect_grown(wanted.source(), BORDER));
    if (rendered != frame && is_scanned(figure) &&
        scan(figure, {coverage.view().sub(wanted.target()), wanted.source().origin()}))
        return coverage;
    try {
        if (rendered == wanted.source()) {
            rasterise(figure, coverage.view().sub(wanted.target()), rendered.origin());
        } else {
            vqAlpha whole(rendered.size());
            rasterise(figure, whole, rendered.origin());
            pix_combine_planes(whole, coverage,
                               {wanted.from - rendered.origin(), wanted.to, wanted.size},
                               vqPlaneMode::Copy);
        }
    } catch (const cv::Exception&) {
        return vqAlpha(plane);
    }
    return coverage;
}
