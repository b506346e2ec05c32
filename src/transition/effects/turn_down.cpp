// TURNDOWN: like a page that is turned, one half of the old picture folds towards the middle, and
// the other half of the image unfolds from there.
#include "transition/effects/families.h"

namespace {

// Works in two phases that meet in the middle of the extent. First the image's near half widens
// from the edge and squeezes the old picture's near half against the middle; then the image's far
// half widens from the middle over the old picture. Frames redraw the parts at rest only if their
// scene has changed, so they rely on what earlier frames left on the canvas.
class TurnDown final : public vqEffect {
public:
    TurnDown(vqCanvas& canvas, vqEdge edge, int32_t speed)
        : vqEffect(canvas), way_(vqOrientation::from_edge(canvas.size(), edge)),
          half_(way_.extent() / 2), skew_(way_.mirrored ? way_.extent() % 2 : 0),
          step_(tfx_step_size(speed, way_.extent(), {60, 120, 30})) {
        frame_count_ = tfx_frame_count(way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        const vqScenes changed = canvas.redraw_changed({.old_picture = true, .image = true});
        // The last frame before the middle folds all the way. With an extent of 100 and a step of
        // 30, frame 1 would reach 60 next, so it folds to 50 and leaves the near half finished for
        // unfold.
        const int32_t turned = tfx_position(step_, number, way_.extent());
        if (number >= frame_count_)
            canvas.draw(image());
        else if (turned <= half_)
            fold(turned + step_ <= half_ ? turned : half_, changed);
        else
            unfold(turned, changed);
        return number >= frame_count_;
    }

    // Lays down what the skipped frames would have left: the old picture and, beyond the middle,
    // the image's near half.
    void seek(int32_t number) override {
        canvas.draw(canvas.old_picture());
        if (tfx_position(step_, number, way_.extent()) > half_)
            fold(half_, {});
        draw_frame(number);
    }

private:
    const vqBitmap& image() const { return *canvas.image().bitmap; }
    vqRect near_half() const { return way_.band(skew_, half_); }

    void fold(int32_t depth, vqScenes changed) {
        if (changed.old_picture)
            canvas.draw(canvas.old_picture(), way_.band(half_ + skew_, half_));
        canvas.draw_scaled(image(), near_half(), way_.band(0, depth));
        canvas.draw_scaled(canvas.old_picture(), near_half(),
                           way_.band(depth + skew_, half_ - depth));
    }

    void unfold(int32_t turned, vqScenes changed) {
        const int32_t front = turned - skew_;
        if (changed.old_picture)
            canvas.draw(canvas.old_picture(), way_.band(front, way_.extent() - front));
        if (changed.image)
            canvas.draw(image(), near_half());
        canvas.draw_scaled(image(), way_.band(half_, way_.extent() - half_),
                           way_.band(half_ - skew_, turned - half_));
    }

    vqOrientation way_;
    int32_t half_;
    int32_t skew_; // from the right or the bottom, an odd extent puts the halves a line off
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_turn_down(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<TurnDown>(canvas, tfx_edge_top_first(settings.id - FX_TURNDOWNTOP),
                              settings.speed);
}
