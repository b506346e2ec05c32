// STAR: the image shows through a five-pointed star that grows from the centre.
#include "transition/effects/families.h"
#include "transition/effects/placement.h"
#include "transition/effects/shape.h"

namespace {

// Adds a larger star to a growing shape in each frame, until the last one completes the shape
// instead. The frame number alone gives the star's size, which is fitted to the image's
// proportions, centred and turned into a polygon. The same size rule gives the number of frames,
// so the two cannot drift apart.
constexpr int32_t MAX_STEP = 100;
constexpr int32_t HEAD_START = 10;

// The star is done when it is this many times as wide as the image.
constexpr int32_t FINAL_WIDTHS = 4;

// Clockwise from the left tip, and back to it.
std::array<vqPoint, 11> star_polygon(vqRect box) {
    // A box of 80 by 80 at the origin has its arms at y 30, its top at (40, 0), its feet at (16,
    // 79) and (64, 79), and the notch between them at (40, 60). The 1 is subtracted because right
    // and bottom lie just outside the box.
    const auto [left, top, width, height] = box;
    const int32_t right = left + width;
    const int32_t bottom = top + height;
    const int32_t middle = left + width / 2;
    const int32_t arm_y = top + to_int32(0.375 * height);
    const int32_t waist_y = top + to_int32(0.6 * height);
    const int32_t neck_inset = to_int32(0.4 * width);
    const int32_t waist_inset = to_int32(0.3 * width);
    const int32_t foot_inset = width / 5;
    return {{{left, arm_y},
             {left + neck_inset, arm_y},
             {middle, top},
             {right - neck_inset, arm_y},
             {right - 1, arm_y},
             {right - waist_inset, waist_y},
             {right - foot_inset, bottom - 1},
             {middle, bottom - height / 4},
             {left + foot_inset, bottom - 1},
             {left + waist_inset, waist_y},
             {left, arm_y}}};
}

class Star final : public vqEffect {
public:
    Star(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), shape_(canvas),
          step_(std::min(tfx_step_size(speed, tfx_longer_side(canvas.size()), {12, 6, 24}),
                         MAX_STEP)) {
        // In a centred box four times the image's size, the image's top edge lies at 0.375 of the
        // height, just where the arms are.
        frame_count_ = tfx_count_frames([&](int32_t number) {
            return size_of_frame(number).width >= FINAL_WIDTHS * canvas.size().width;
        });
    }

    bool draw_frame(int32_t number) override {
        if (number >= frame_count_) {
            shape_.complete();
            return true;
        }
        shape_.add(
            star_polygon(tfx_place(size_of_frame(number), canvas.bounds(), vqCompass::Centre)));
        return false;
    }

    // The shape gathers stars from frame to frame, so a jump has to start from an empty one.
    void seek(int32_t number) override {
        shape_.reset();
        draw_frame(number);
    }

private:
    vqSize size_of_frame(int32_t number) const {
        return tfx_proportional_size(canvas.size(), HEAD_START + number * step_);
    }

    vqGrowingShape shape_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_star(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Star>(canvas, settings.speed);
}
