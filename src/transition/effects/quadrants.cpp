// The effects that work on the image's halves and quarters at once. SWISS: rectangles grow from
// the four corners. QUADRECT: they grow from the centres of two quarters, then of the other two.
// SPLIT: each half opens from its middle line.
#include "transition/effects/families.h"
#include "transition/effects/placement.h"

namespace {

constexpr int32_t MAX_STEP = 30;

// The step goes by the longer side, so it is the same for an image and for that image turned
// upright.
int32_t quadrant_step(int32_t speed, vqSize image) {
    return std::min(tfx_step_size(speed, tfx_longer_side(image), {120, 240, 60}), MAX_STEP);
}

// Nothing before the first step.
vqSize grown_size(vqSize image, int32_t length) {
    // Without this test a length of 0 would still give a shorter side of 1, because
    // tfx_proportional_size adds a pixel.
    return length > 0 ? tfx_proportional_size(image, length) : vqSize{};
}

class Swiss final : public vqEffect {
public:
    Swiss(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), step_(quadrant_step(speed, canvas.size())) {
        // Rectangles from opposite corners meet halfway, so half of the longer side is enough.
        frame_count_ = tfx_frame_count(tfx_longer_side(canvas.size()) / 2, step_);
    }

    bool draw_frame(int32_t number) override {
        // The last frame shows the whole image, which fills whatever the rounded rectangles have
        // left between them.
        if (number >= frame_count_) {
            canvas.reveal(canvas.bounds());
            return true;
        }
        using enum vqCompass;
        // Only the ring between this frame's rectangle and the previous one is drawn. If they are
        // 40x31 and 20x16 in the north-west corner, the upper and left strips are empty, and the
        // others are 20x16 on the right and 40x15 below.
        for (const vqCompass corner : {NorthWest, SouthWest, SouthEast, NorthEast})
            for (const vqRect strip :
                 tfx_ring(rect_in(corner, number), rect_in(corner, number - 1)))
                canvas.reveal(strip);
        return false;
    }

private:
    vqRect rect_in(vqCompass corner, int32_t number) const {
        return tfx_place(grown_size(canvas.size(), number * step_), canvas.bounds(), corner);
    }

    int32_t step_;
};

class QuadRect final : public vqEffect {
public:
    // The members are initialised in the order of their declaration, and first_pair_frames_ needs
    // step_ to be set already.
    QuadRect(vqCanvas& canvas, int32_t speed)
        : vqEffect(canvas), quarter_{canvas.size().width / 2, canvas.size().height / 2},
          step_(quadrant_step(speed, canvas.size())),
          first_pair_frames_(tfx_frame_count(tfx_longer_side(canvas.size()) / 2, step_)) {
        // The second pair has a frame of its own even when a step is longer than the image.
        frame_count_ = std::max(tfx_frame_count(tfx_longer_side(canvas.size()), step_),
                                first_pair_frames_ + 1);
    }

    bool draw_frame(int32_t number) override {
        const bool second_pair = number > first_pair_frames_;
        if (second_pair && number >= frame_count_) {
            canvas.reveal(canvas.bounds());
            return true;
        }
        // The second pair counts its steps from 1 again, so it grows just as the first did.
        const int32_t steps = second_pair ? number - first_pair_frames_ : number;
        // The upper rectangle is placed in the left quarter and moved right for the second pair.
        // In an image of 640x480 the first pair fills the quarters at (0, 0) and (320, 240), the
        // second those at (320, 0) and (0, 240).
        const vqRect upper = tfx_place(size_after(steps), rect_of(quarter_), vqCompass::Centre)
                                 .moved_by({second_pair ? quarter_.width : 0, 0});
        const int32_t sideways = canvas.size().width - quarter_.width;
        const vqPoint to_lower{second_pair ? -sideways : sideways,
                               canvas.size().height - quarter_.height};
        draw_border(upper, size_after(steps - 1));
        draw_border(upper.moved_by(to_lower), size_after(steps - 1));
        return false;
    }

private:
    // The size grows in the image's proportions and becomes exactly the quarter once its width
    // gets there, so a rectangle does not run into its neighbours. The test of the steps keeps the
    // size before the first step empty even if the quarter has no width.
    vqSize size_after(int32_t steps) const {
        const vqSize size = grown_size(canvas.size(), steps * step_);
        return steps > 0 && size.width >= quarter_.width ? quarter_ : size;
    }

    void draw_border(vqRect rect, vqSize before) {
        const auto [x, y, width, height] = rect;
        // The extra pixel covers an odd difference: from a width of 10 to 21, each side is 6 wide
        // instead of 5, and the strips overlap slightly instead of leaving a gap.
        const int32_t side = (width - before.width) / 2 + 1;
        const int32_t cap = (height - before.height) / 2 + 1;
        canvas.reveal({x, y, side, height});
        canvas.reveal({x + side, y, before.width, cap});
        canvas.reveal({x + width - side, y, side, height});
        canvas.reveal({x + side, y + height - cap, before.width, cap});
    }

    vqSize quarter_;
    int32_t step_;
    int32_t first_pair_frames_;
};

class Split final : public vqEffect {
public:
    Split(vqCanvas& canvas, Axis axis, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis}, step_(quadrant_step(speed, canvas.size())) {
        // The first frame opens at the middle lines with nothing moved yet, hence one step more
        // than the quarter of the extent that each band travels.
        frame_count_ = tfx_frame_count(way_.extent() / 4 + step_, step_);
    }

    bool draw_frame(int32_t number) override {
        if (number >= frame_count_) {
            canvas.reveal(canvas.bounds());
            return true;
        }
        const int32_t extent = way_.extent();
        const int32_t moved = (number - 1) * step_;
        // With an extent of 400 and a step of 20, the halves open from 100 and 300. Frame 3 has
        // moved 40 and reveals bands at 60 and 140, then at 260 and 340.
        for (const int32_t half_start : {0, extent - extent / 2}) {
            canvas.reveal(way_.band(half_start + extent / 4 - moved, step_));
            canvas.reveal(way_.band(half_start + extent / 4 + moved, step_));
        }
        return false;
    }

private:
    vqOrientation way_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_swiss(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Swiss>(canvas, settings.speed);
}

vqEffectResult tfx_make_quad_rect(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<QuadRect>(canvas, settings.speed);
}

vqEffectResult tfx_make_split(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Split>(canvas, settings.id == FX_HSPLIT ? Axis::X : Axis::Y, settings.speed);
}
