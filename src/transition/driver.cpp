// The driver: checks the output, settles the effect, and plays the transition or hands it over.
#include "base/random.h"
#include "display/display.h"
#include "image/output.h"
#include "platform/waits.h"
#include "transition/transition.h"

namespace {

constexpr int32_t NAMELESS_EFFECT = 113; // played as RANDOMEFFECT

// The effect is checked before anything changes, so that a refusal leaves the display, its
// pictures and their layers as they were.
vqError check_request(const vqFXRequest& request) {
    const vqEffectId effect = request.effect.id;
    if (effect != FX_RANDOMEFFECT && effect != NAMELESS_EFFECT && !tfx_find_family(effect).make)
        return ERR_WRONG_USAGE;
    return VQ_OK;
}

vqError end_double_buffering(vqDisplay& display) {
    return display.double_buffering == vqDoubleBuffering::On ? dblbuf_end(display) : VQ_OK;
}

// A transition plays on the display. It ends a selection of the very object that it draws, and an
// asynchronous one may start while the shown picture is selected.
vqError claim_display(const vqFXRequest& request) {
    vqDisplay& display = *current_output.display;
    VQ_TRY(end_double_buffering(display));
    if (display.output_kind == vqObjectType::Display)
        return VQ_OK;

    const bool picture_selected = display.output_kind == vqObjectType::BGPic;
    const vqObjectType selected = picture_selected ? vqObjectType::BGPic : vqObjectType::Brush;
    if (request.kind == selected && output_is_object(selected, request.id)) {
        display_restore_output(display);
        return end_double_buffering(display);
    }
    if (!picture_selected)
        return output_check_no_plane_selected();
    const bool shown_selected = display.layers_on && current_output.target == display.bgpic;
    return request.async && shown_selected ? VQ_OK : ERR_BGPIC_SELECTED;
}

vqEffectSettings settle_effect(const vqFXRequest& request) {
    constexpr int32_t COLOURS = 1 << 24;

    vqEffectSettings effect = request.effect;
    const bool has_full_target = request.kind == vqObjectType::BGPic || request.emulated_bgpic;
    if (effect.id == FX_RANDOMEFFECT || effect.id == NAMELESS_EFFECT)
        effect.id = tfx_random_effect(has_full_target);
    if (!has_full_target && tfx_find_family(effect.id).has(EFFECT_FULL_TARGET))
        effect.id = FX_HSTRIPES;
    if (request.reverse())
        effect.id = tfx_reversed_effect(effect.id);
    if (effect.parameter == RANDOMPARAMETER && tfx_find_family(effect.id).has(EFFECT_RANDOM_COLOUR))
        effect.parameter = crt_random() % COLOURS;
    return effect;
}

enum class Outcome { Ended, Resized, HandedOver };

vqResult<Outcome> play(vqTransition& transition) {
    const vqSize size = current_output.target->current.size;
    while (!plat_pump_messages()) {
        const vqDisplay& display = *current_output.display;
        if (current_output.target->current.size != size && !display.has(DISPLAY_AUTO_SCALE)) {
            transition.interrupt();
            if (display.has(DISPLAY_LAYER_SCALE))
                transition.take_back();
            return Outcome::Resized;
        }
        VQ_TRY(transition.draw_frame());
        gfx_wait_frame();
        if (transition.finished) {
            transition.complete(true);
            break;
        }
    }
    return Outcome::Ended;
}

vqResult<Outcome> start_and_play(const std::shared_ptr<vqTransition>& transition, bool async) {
    try {
        VQ_TRY(transition->start());
        if (!async)
            return play(*transition);
        asyncdraw_register(transition);
        return Outcome::HandedOver;
    } catch (const std::bad_alloc&) {
        return ERR_OUT_OF_MEMORY;
    }
}

} // namespace

vqResult<std::optional<vqObjectId>> tfx_run(const vqFXRequest& request) {
    VQ_TRY(check_request(request));
    for (;;) {
        VQ_TRY(claim_display(request));
        vqFXRequest settled = request;
        settled.effect = settle_effect(request);
        const auto transition = std::make_shared<vqTransition>(settled);

        const vqResult<Outcome> outcome = start_and_play(transition, request.async);
        if (outcome && *outcome == Outcome::HandedOver)
            return transition->id;
        transition->finish(outcome.error() == VQ_OK);
        if (VQ_TRY(outcome) == Outcome::Ended || request.kind == vqObjectType::BGPic)
            return std::nullopt;
    }
}
