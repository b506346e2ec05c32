#include "image/draw/coverage.h"

#include <opencv2/imgproc.hpp>

#include "display/geometry.h"
#include "image/draw/segment.h"
#include "image/draw/window.h"
#include "kernels/planes.h"

// OpenCV's core refers to this for OpenGL, which is never used here. Having it spares the player
// the loading of the GL libraries; being hidden, it is not what SDL finds.
extern "C" [[gnu::visibility("hidden")]] void* glXGetProcAddressARB(const unsigned char*) {
    return nullptr;
}

namespace {

// Cutting a figure moves its slanted sides by a fraction of a pixel, so up to this size the whole
// frame is rendered, however little of it is wanted. Beyond it the wanted part is worked out by
// itself, and a figure is cut only where that cannot be done.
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
    if (rendered != frame && draw_window_coverage(figure, {coverage.view().sub(wanted.target()),
                                                           wanted.source().origin()}))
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
