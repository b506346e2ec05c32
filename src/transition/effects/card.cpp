// CARD: the image is pulled out from behind the old picture like a card, and laid on top.
#include "transition/effects/families.h"
#include "transition/effects/placement.h"

namespace {

constexpr int32_t MAX_STEP = 30;

class Card final : public vqEffect {
public:
    Card(vqCanvas& canvas, vqEdge edge, int32_t speed)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)),
          step_(std::min(tfx_step_size(speed, tfx_longer_side(canvas.size()), {60, 120, 30}),
                         MAX_STEP)) {
        frame_count_ = tfx_frame_count(way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        canvas.redraw_changed({.old_picture = true, .image = true});
        const int32_t border = tfx_position(step_, number, way_.extent());
        const int32_t rest = way_.extent() - border;
        // The two pictures move apart for half of the way, and then together again.
        const int32_t shift = border < way_.extent() / 2 ? border : rest;
        canvas.draw(*canvas.image().bitmap, way_.moved_band(shift, 0, border));
        canvas.draw(canvas.old_picture(), way_.moved_band(border - shift, border, rest));
        return number >= frame_count_;
    }

    void seek(int32_t number) override { draw_frame(number); }

private:
    vqOrientation way_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_card(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Card>(canvas, tfx_edge_top_first(settings.id - FX_CARDTOP), settings.speed);
}
