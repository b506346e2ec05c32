// GATE: the halves of the old picture slide apart, or those of the image slide together.
#include "transition/effects/families.h"

namespace {

// Both gates work out from the frame number where the gap between the halves starts and ends, and
// draw_wings places the two halves around it. Opening shows the image in the gap, closing the old
// picture. Normally only what is new in the gap is drawn, so both first ask redraw_changed whether
// a scene has changed, and seek fills the gap afresh.
constexpr vqSpeedTable DIVISORS = {80, 30, 200};
constexpr vqScenes BOTH_SCENES = {.old_picture = true, .image = true};

// The halves of a picture, with the lines from `start` up to `end` left free between them.
void draw_wings(vqCanvas& canvas, const vqBitmap& picture, vqOrientation way, int32_t start,
                int32_t end) {
    // The second half takes the odd line. With 100 lines and a gap from 30 to 70, the first half
    // goes to -20 and the second to 70, so 20 lines of each lie outside.
    const int32_t half = way.extent() / 2;
    canvas.draw(picture, way.moved_band(0, start - half, half));
    canvas.draw(picture, way.moved_band(half, end, way.extent() - half));
}

class OpeningGate final : public vqEffect {
public:
    // The way is half the extent rounded up, so the halves leave no gap between them at the start.
    // The step is held to it, so one frame can open the gate at most.
    OpeningGate(vqCanvas& canvas, Axis axis, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis}, travel_(way_.extent() - way_.extent() / 2),
          step_(std::min(tfx_step_size(speed, way_.extent(), DIVISORS), travel_)) {
        frame_count_ = tfx_frame_count(travel_, step_);
    }

    bool draw_frame(int32_t number) override {
        draw(number, false);
        return number >= frame_count_;
    }

    void seek(int32_t number) override { draw(number, true); }

private:
    void draw(int32_t number, bool from_scratch) {
        const int32_t moved = tfx_position(step_, number, travel_);
        const int32_t start = travel_ - moved;
        const int32_t end = way_.extent() - start;
        const vqBitmap& image = *canvas.image().bitmap;
        // The call stands first so that it is made even when drawing from scratch; the other way
        // round, || would skip it.
        if (canvas.redraw_changed(BOTH_SCENES).image || from_scratch) {
            canvas.draw(image, way_.band(start, end - start));
        } else {
            // The gap grows by one step at either end, so these two strips are all of the image
            // that was not there in the frame before.
            canvas.draw(image, way_.band(start, step_));
            canvas.draw(image, way_.band(end - step_, step_));
        }
        draw_wings(canvas, canvas.old_picture(), way_, start, end);
    }

    vqOrientation way_;
    int32_t travel_;
    int32_t step_;
};

class ClosingGate final : public vqEffect {
public:
    ClosingGate(vqCanvas& canvas, Axis axis, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis},
          step_(tfx_step_size(speed, way_.extent(), DIVISORS)) {
        frame_count_ = tfx_frame_count(way_.extent() / 2, step_);
    }

    bool draw_frame(int32_t number) override {
        const bool old_changed = canvas.redraw_changed(BOTH_SCENES).old_picture;
        // The whole image covers what the steps leave over in the middle, including an odd line,
        // so the wings need not meet exactly.
        if (number >= frame_count_) {
            canvas.draw(*canvas.image().bitmap);
            return true;
        }
        const int32_t start = number * step_;
        const int32_t end = way_.extent() - start;
        // The wings close over the old picture, which is still there from before, so the gap needs
        // drawing only after a change.
        if (old_changed)
            canvas.draw(canvas.old_picture(), way_.band(start, end - start));
        draw_wings(canvas, *canvas.image().bitmap, way_, start, end);
        return false;
    }

    // Lays down the whole old picture first, since draw_frame takes it to be in the gap already.
    void seek(int32_t number) override {
        canvas.draw(canvas.old_picture());
        draw_frame(number);
    }

private:
    vqOrientation way_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_gate(vqCanvas& canvas, const vqEffectSettings& settings) {
    // Relies on the order of the ids: those below FX_VOPENGATE move up and down.
    const Axis axis = settings.id < FX_VOPENGATE ? Axis::Y : Axis::X;
    if (settings.id == FX_HOPENGATE || settings.id == FX_VOPENGATE)
        return tfx_make<OpeningGate>(canvas, axis, settings.speed);
    return tfx_make<ClosingGate>(canvas, axis, settings.speed);
}
