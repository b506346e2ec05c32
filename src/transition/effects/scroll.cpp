// SCROLL: the move-object engine slides the image, or the layer itself, in from outside the display
// or out of it. The parameter is the curve of the movement.
#include <algorithm>
#include <optional>

#include "base/scope.h"
#include "base/special_position.h"
#include "display/display.h"
#include "scene/layers/layer.h"
#include "scene/move/move_object.h"
#include "transition/effects/families.h"

namespace {

// Where the image is while it is out of sight. Without a coordinate, it keeps its own.
struct Outside {
    std::optional<int32_t> x;
    std::optional<int32_t> y;
};

constexpr Outside OUTSIDE[] = {
    {POSITION_LEFTOUT, std::nullopt},       {POSITION_RIGHTOUT, std::nullopt},
    {std::nullopt, POSITION_TOPOUT},        {std::nullopt, POSITION_BOTTOMOUT},
    {POSITION_RIGHTOUT, POSITION_TOPOUT},   {POSITION_RIGHTOUT, POSITION_BOTTOMOUT},
    {POSITION_LEFTOUT, POSITION_BOTTOMOUT}, {POSITION_LEFTOUT, POSITION_TOPOUT},
};

// A longer step than the longest way there changes nothing on the way, but a bounce swings by
// multiples of the step and settles by a pixel a frame, so it would go on for ever.
int32_t usable_speed(int32_t speed, const vqStage& stage) {
    constexpr int32_t RUN_UP = 10;
    const vqSize target = current_output.target->current.size;
    const int64_t longest = std::max(int64_t{target.width} + stage.size.width,
                                     int64_t{target.height} + stage.size.height);
    return static_cast<int32_t>(std::min(int64_t{speed}, longest + RUN_UP));
}

// A place far outside the display would make a way of billions of steps, all of them out of
// sight. The image goes no further than just past the edge, and a layer ends in its own place.
vqPoint within_reach(vqPoint place, const vqStage& stage) {
    const vqSize target = current_output.target->current.size;
    return {std::clamp(place.x, -stage.size.width, target.width),
            std::clamp(place.y, -stage.size.height, target.height)};
}

vqMoveRoute scroll_route(const vqStage& stage, const vqEffectSettings& settings) {
    const Outside outside = OUTSIDE[settings.id - FX_SCROLLLEFT];
    const vqPoint place = within_reach(stage.position, stage);
    vqMoveRoute route{
        .from = {outside.x.value_or(place.x), outside.y.value_or(place.y)},
        .to = place,
        .speed = usable_speed(settings.speed, stage),
        .effect = vqMoveEffect{settings.parameter_or_zero()},
    };
    if (stage.reverse)
        std::swap(route.from, route.to);
    return route;
}

class Scroll final : public vqEffect {
public:
    Scroll(vqCanvas& canvas, std::shared_ptr<vqMoveObject> move)
        : vqEffect(canvas), move_(std::move(move)) {}

    bool draw_frame(int32_t) override {
        canvas.redraw_changed({.image = true});
        const vqResult<bool> arrived = move_object_step(*move_);
        return !arrived || *arrived; // a move that fails cannot go on
    }

    // A layer that has left goes back unseen, since it is about to be hidden or removed.
    void finish(bool completed) override {
        const vqStage& stage = canvas.stage();
        if (!stage.layer)
            return;
        const vqOverride output(current_output, vqCurrentOutput{stage.display, stage.scene.get()});
        const vqRect changed = layer_move_to(*stage.layer, stage.position);
        if (!completed)
            layers_refresh_rect(changed);
    }

private:
    std::shared_ptr<vqMoveObject> move_;
};

} // namespace

vqEffectResult tfx_make_scroll(vqCanvas& canvas, const vqEffectSettings& settings) {
    const vqStage& stage = canvas.stage();
    if (stage.layer)
        stage.layer->hidden = stage.layer->deferred = false;
    const vqExternalMove request{
        .route = scroll_route(stage, settings),
        .size = stage.size,
        .layer = stage.layer.get(),
        .picture = stage.layer ? vqPicture{} : stage.image,
        .blit_flags = stage.is_bgpic ? +BLIT_ALWAYS_TO_BUFFER : 0,
    };
    return tfx_make<Scroll>(canvas, VQ_TRY(move_object_run(request)));
}
