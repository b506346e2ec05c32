// SUN: an ellipse of the image's proportions grows from the centre.
#include "display/geometry.h"
#include "transition/effects/families.h"
#include "transition/effects/shape.h"

namespace {

// Adds a larger ellipse to a growing shape in each frame, and completes the shape in the last. A
// box derived from the frame number sets the size, and the outline is centred on the image even
// when it reaches beyond it. The constructor finds the number of frames by trying such outlines
// until one encloses the image, so the size and step must be set by then.
constexpr int32_t MAX_STEP = 100;
constexpr int32_t START_SIZE = 10;
// Keeps the ellipse from becoming a mere line on a very long, narrow image.
constexpr int32_t MIN_THICKNESS = 3;

class Sun : public vqEffect {
public:
    Sun(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), size_(canvas.size()), longer_(std::max(size_.width, size_.height)),
          step_(std::min(tfx_step_size(speed, longer_, {12, 6, 24}), MAX_STEP)), shape_(canvas) {
        frame_count_ = tfx_count_frames([this](int32_t number) { return covers_all(number); });
    }

    bool draw_frame(int32_t number) override {
        const bool last = number >= frame_count_;
        if (last)
            shape_.complete();
        else
            shape_.add(ellipse(number));
        return last;
    }

    void seek(int32_t number) override {
        shape_.reset();
        draw_frame(number);
    }

private:
    // Both sides are odd.
    vqSize box(int32_t number) const {
        // For 640 by 480 and a step of 50, frame 1 has a length of 60 and a thickness of 46, which
        // become 61 and 47.
        const int32_t length = step_ * number + START_SIZE;
        if (size_.width == size_.height)
            return {length | 1, length | 1};
        const double ratio = static_cast<double>(std::min(size_.width, size_.height)) / longer_;
        const int32_t thickness = std::max(to_int32(ratio * length + 1.0), MIN_THICKNESS);
        return size_.width > size_.height ? vqSize{length | 1, thickness | 1}
                                          : vqSize{thickness | 1, length | 1};
    }

    std::vector<vqPoint> ellipse(int32_t number) const {
        const auto [width, height] = box(number);
        // Negative once the box is larger than the image.
        const vqPoint corner = {(size_.width - width) / 2, (size_.height - height) / 2};
        std::vector<vqPoint> points = gfx_arc_points({width / 2, height / 2}, 0, 360);
        for (vqPoint& point : points)
            point = point + corner;
        return points;
    }

    // Clipping has left nothing of the ellipse but the image's corners.
    bool covers_all(int32_t number) const {
        // One point on an edge but away from the corners is enough to show that the ellipse still
        // cuts into the image.
        return std::ranges::all_of(tfx_clip_polygon(ellipse(number), size_), [this](vqPoint point) {
            return (point.x == 0 || point.x == size_.width - 1) &&
                   (point.y == 0 || point.y == size_.height - 1);
        });
    }

    const vqSize size_;
    const int32_t longer_;
    const int32_t step_;
    vqGrowingShape shape_;
};

} // namespace

vqEffectResult tfx_make_sun(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Sun>(canvas, settings.speed);
}
