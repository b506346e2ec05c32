// RECT: a rectangle of the image grows from a point. RECTBACK: the image closes in on a hole that
// shrinks towards the opposite point.
#include "transition/effects/families.h"
#include "transition/effects/placement.h"

namespace {

// A step of more than a quarter of the extent falls back to one pixel: at an extent of 100, a step
// of 25 stays and one of 26 becomes 1.
int32_t rectangle_step(int32_t speed, int32_t extent) {
    const int32_t step = tfx_step_size(speed, extent, {70, 30, 200});
    return step > extent / 4 ? 1 : step;
}

class GrowingRectangle final : public vqEffect {
public:
    GrowingRectangle(vqCanvas& canvas, vqCompass origin, int32_t speed)
        : vqEffect(canvas), origin_(origin),
          step_(rectangle_step(speed, tfx_longer_side(canvas.size()))) {
        frame_count_ = tfx_frame_count(tfx_longer_side(canvas.size()), step_);
    }

    bool draw_frame(int32_t number) override {
        const bool last = number >= frame_count_;
        const vqRect outer = last ? canvas.bounds() : with_even_margins(size_at(number));
        // The inner rectangle is what earlier frames have shown, so only the ring around it is
        // drawn. The last frame reaches two steps back and thereby draws over the previous ring
        // again.
        const vqRect inner = tfx_place(size_at(number - (last ? 2 : 1)), outer, origin_);
        for (const vqRect strip : tfx_ring(outer, inner))
            canvas.reveal(strip);
        return last;
    }

private:
    vqSize size_at(int32_t number) const {
        return tfx_proportional_size(canvas.size(), number * step_);
    }

    // A centred side grows by the pixel that its two margins cannot share.
    vqRect with_even_margins(vqSize size) const {
        // In an image 100 wide, a centred width of 31 starts at 34 and leaves margins of 34 and
        // 35. The width becomes 32, which makes both margins 34. Sides that touch an edge keep
        // their size.
        vqRect rect = tfx_place(size, canvas.bounds(), origin_);
        const vqPoint halves = tfx_compass_halves(origin_);
        if (halves.x == 1)
            rect.width = canvas.size().width - 2 * rect.x;
        if (halves.y == 1)
            rect.height = canvas.size().height - 2 * rect.y;
        return rect;
    }

    vqCompass origin_;
    int32_t step_;
};

// The eight outer points run clockwise from 1, so the opposite one is four further on, wrapping
// after 8: North, 1, becomes South, 5, and SouthWest, 6, becomes NorthEast, 2.
constexpr vqCompass opposite(vqCompass point) {
    const int index = static_cast<int>(point);
    return point == vqCompass::Centre ? point : vqCompass{(index + 3) % 8 + 1};
}

// What closes in between two holes. Some of the strips reach a pixel into the new one.
std::array<vqRect, 4> closing_strips(vqRect before, vqRect hole, vqCompass from) {
    // The strips on both sides share this thickness, measured on the left. A centred hole can lose
    // a pixel more on the right: from 100 wide at 0 to 79 wide at 10, the margins are 10 and 11,
    // and the extra pixel covers the wider one.
    const int32_t side = hole.x - before.x + 1;
    const int32_t cap = hole.y - before.y + 1;
    const int32_t lost_width = before.width - hole.width;
    const int32_t lost_height = before.height - hole.height;

    const vqRect top{before.x, before.y, before.width, cap};
    const vqRect bottom{before.x, hole.y + hole.height, before.width, cap};
    const vqRect left{before.x, hole.y, side, hole.height};
    const vqRect right{hole.x + hole.width, hole.y, side, hole.height};
    const vqRect tall_left{before.x, before.y, side, before.height};
    const vqRect tall_right{right.x, before.y, side, before.height};
    const vqRect lost_top{before.x, before.y, before.width, lost_height};
    const vqRect lost_bottom{hole.x, before.y + hole.height, hole.width, lost_height};
    const vqRect lost_left{before.x, before.y, lost_width, before.height};
    const vqRect lost_right{before.x + hole.width, hole.y, lost_width, hole.height};

    // The hole shrinks towards the point opposite `from`, so each case lists the sides on which it
    // gives way. Shorter lists leave the remaining rectangles value-initialised, which lets the
    // caller loop over four in every case.
    switch (from) {
    case vqCompass::Centre:
        return {top, left, bottom, right};
    case vqCompass::North:
        return {lost_top, left, right};
    case vqCompass::NorthEast:
        return {top, lost_right};
    case vqCompass::East:
        return {top, lost_right, bottom};
    case vqCompass::SouthEast:
        return tfx_ring(before, hole);
    case vqCompass::South:
        return {tall_left, lost_bottom, tall_right};
    case vqCompass::SouthWest:
        return {tall_left, lost_bottom};
    case vqCompass::West:
        return {top, left, bottom};
    case vqCompass::NorthWest:
        break;
    }
    return {lost_top, lost_left};
}

class ShrinkingHole final : public vqEffect {
public:
    // extent_ is declared before step_ because the step is computed from it.
    ShrinkingHole(vqCanvas& canvas, vqCompass from, int32_t speed)
        : vqEffect(canvas), from_(from), extent_(tfx_longer_side(canvas.size())),
          step_(rectangle_step(speed, extent_)) {
        frame_count_ = tfx_frame_count(extent_, step_);
    }

    bool draw_frame(int32_t number) override {
        // No closing frame reveals the whole image here, so the strips of successive frames must
        // join without gaps: whatever one frame leaves out stays out.
        for (const vqRect strip : closing_strips(hole_at(number - 1), hole_at(number), from_))
            canvas.reveal(strip);
        return number >= frame_count_;
    }

private:
    vqRect hole_at(int32_t number) const {
        const int32_t length = extent_ - number * step_;
        // Once the steps use up the extent the hole is empty, and the strips close over the rest.
        const vqSize size = length > 0 ? tfx_proportional_size(canvas.size(), length) : vqSize{};
        // The starting hole lies at the origin without being placed. Its shorter side is a pixel
        // longer than the image's, 640x481 for 640x480, and placing it against the bottom would
        // move it to -1.
        return number == 0 ? rect_of(size) : tfx_place(size, canvas.bounds(), opposite(from_));
    }

    vqCompass from_;
    int32_t extent_;
    int32_t step_;
};

} // namespace

// The ids from FX_RECTCENTER on must follow the order of vqCompass, and so must those from
// FX_RECTBACKCENTER on.
vqEffectResult tfx_make_rect(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<GrowingRectangle>(canvas, vqCompass{settings.id - FX_RECTCENTER},
                                      settings.speed);
}

vqEffectResult tfx_make_rect_back(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<ShrinkingHole>(canvas, vqCompass{settings.id - FX_RECTBACKCENTER},
                                   settings.speed);
}
