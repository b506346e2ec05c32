// CRUSH squeezes the old picture aside as the image widens. FLIPCOIN turns the picture over: the
// old one shrinks to a line, and the image grows from it.
#include <cstdlib>

#include "transition/effects/families.h"

namespace {

// Both effects turn a frame number into a position along one axis and scale whole pictures into
// bands cut across it. Crush shares the full extent between the two pictures, so each frame covers
// the canvas by itself. FlipCoin shows one picture at a time in a band that shrinks and grows
// again, and has to colour what the band leaves free.
constexpr vqSpeedTable DIVISORS = {60, 120, 30};

class Crush : public vqEffect {
public:
    Crush(vqCanvas& canvas, int32_t speed, vqEdge edge)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)),
          step_(tfx_step_size(speed, way_.extent(), DIVISORS)) {
        frame_count_ = tfx_frame_count(way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        const int32_t border = tfx_position(step_, number, way_.extent());
        canvas.redraw_changed({.old_picture = true, .image = true});
        canvas.draw_scaled(*canvas.image().bitmap, canvas.bounds(), way_.band(0, border));
        canvas.draw_scaled(canvas.old_picture(), canvas.bounds(),
                           way_.band(border, way_.extent() - border));
        // The two bands add up to the extent, so here nothing is left of the old picture.
        return border == way_.extent();
    }

    void seek(int32_t number) override { draw_frame(number); }

private:
    const vqOrientation way_;
    const int32_t step_;
};

class FlipCoin : public vqEffect {
public:
    FlipCoin(vqCanvas& canvas, const vqEffectSettings& settings)
        : vqEffect(canvas), way_{canvas.size(), settings.id <= FX_VLOWFLIPCOIN ? Axis::Y : Axis::X},
          on_edge_(settings.id == FX_VLOWFLIPCOIN || settings.id == FX_HLOWFLIPCOIN),
          colour_(settings.parameter_or_zero()),
          step_(tfx_step_size(settings.speed, way_.extent(), DIVISORS)) {
        frame_count_ = tfx_frame_count(2 * way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        // The halfway point still belongs to the old picture, as a line one pixel thick.
        const bool shrinking = turn(number) <= way_.extent();
        canvas.redraw_changed({.old_picture = shrinking, .image = true});
        // Where the old picture was, the colour shows; also when the image, which may be narrower
        // than the old coin, takes its place.
        if (turn(number - 1) <= way_.extent())
            canvas.fill(coin(number - 1), colour_);
        canvas.draw_scaled(shrinking ? canvas.old_picture() : *canvas.image().bitmap,
                           canvas.bounds(), coin(number));
        return number >= frame_count_;
    }

    // A frame colours only the place of the coin before it, so after a jump the whole canvas has
    // to be coloured first.
    void seek(int32_t number) override {
        canvas.fill(canvas.bounds(), colour_);
        draw_frame(number);
    }

private:
    int32_t turn(int32_t number) const { return tfx_position(step_, number, 2 * way_.extent()); }

    // With an extent of 100, turns of 30 and 170 both give a length of 70. The margin of 30 then
    // lies wholly before the coin if on_edge_ is set, otherwise 15 on each side.
    vqRect coin(int32_t number) const {
        const int32_t length = std::max(std::abs(turn(number) - way_.extent()), 1);
        const int32_t margin = way_.extent() - length;
        return way_.band(on_edge_ ? margin : margin / 2, length);
    }

    // Declared first because the constructor needs its extent for step_.
    const vqOrientation way_;
    const bool on_edge_;
    const uint32_t colour_;
    const int32_t step_;
};

} // namespace

// The ids from FX_CRUSHLEFT on must keep the order of vqEdge's values.
vqEffectResult tfx_make_crush(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Crush>(canvas, settings.speed, vqEdge{settings.id - FX_CRUSHLEFT});
}

vqEffectResult tfx_make_flip_coin(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<FlipCoin>(canvas, settings);
}
