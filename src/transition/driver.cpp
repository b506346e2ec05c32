// The driver: checks the output, settles the effect, and plays the transition or hands it over.
#include "base/random.h"
#include "display/display.h"
#include "image/output.h"
#include "platform/waits.h"
#include "transition/transition.h"

namespace {

constexpr int32_t NAMELESS_EFFECT = 113; // played as RANDOMEFFECT

// A transition plays on the display. It ends a selection of the very object that it draws, and an
// asynchronous one may start while the shown picture is selected. Gives whether it ends one.
vqResult<bool> check_output(const vqFXRequest& request) {
    const vqDisplay& display = *current_output.display;
    // Ending the double buffer gives the display back as the output.
    if (display.output_kind == vqObjectType::Display ||
        display.double_buffering == vqDoubleBuffering::On)
        return false;

    const bool picture_selected = display.output_kind == vqObjectType::BGPic;
    const vqObjectType selected = picture_selected ? vqObjectType::BGPic : vqObjectType::Brush;
    if (request.kind == selected && output_is_object(selected, request.id))
        return true;
    if (!picture_selected) {
        VQ_TRY(output_check_no_plane_selected());
        return false;
    }
    const bool shown_selected = display.layers_on && current_output.target == display.bgpic;
    if (request.async && shown_selected)
        return false;
    return ERR_BGPIC_SELECTED;
}

// Every check comes before the first change, so that a refusal leaves the display, its pictures
// and their layers as they were; and in the order in which the transition would come upon the
// faults, so that of two it reports the same one. Gives whether a selection is to be ended.
vqResult<bool> check_request(const vqFXRequest& request) {
    const bool ends_selection = VQ_TRY(check_output(request));
    VQ_TRY(tfx_check_subject(request));
    const vqEffectId effect = request.effect.id;
    if (effect != FX_RANDOMEFFECT && effect != NAMELESS_EFFECT && !tfx_find_family(effect).make)
        return ERR_WRONG_USAGE;
    return ends_selection;
}

vqError end_double_buffering(vqDisplay& display) {
    return display.double_buffering == vqDoubleBuffering::On ? dblbuf_end(display) : VQ_OK;
}

vqError claim_display(bool end_selection) {
    vqDisplay& display = *current_output.display;
    VQ_TRY(end_double_buffering(display));
    if (!end_selection)
        return VQ_OK;
    display_restore_output(display);
    return end_double_buffering(display);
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
    for (;;) {
        VQ_TRY(claim_display(VQ_TRY(check_request(request))));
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
