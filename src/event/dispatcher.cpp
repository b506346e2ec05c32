// The dispatcher, behind WaitEvent, CheckEvent and WhileMouseOn.
//
// A cycle visits every source of events in a fixed order. A step ends with the first callback or
// label jump, and the next one resumes the cycle there, so that no busy source starves another.
// Between steps the script may free anything, so nothing here points at what it has yet to serve.
#include <list>

#include "event/arexx.h"
#include "event/button_rules.h"
#include "event/commands.h"
#include "event/entries.h"
#include "event/notices.h"
#include "event/timers.h"
#include "platform/waits.h"
#include "runtime/command.h"

namespace {

enum class Phase { Start, Timers, Sounds, PointerMoves, ARexx, Input, Hover };

enum class OverLabels { Entered, Skipped };

// A click that has been offered to its display's handler, and not yet to the buttons.
struct PendingClick {
    std::weak_ptr<vqDisplay> display;
    vqMouseButton button;
    bool pressed;
    vqPoint position;
};

struct vqEventLoopState {
    Phase phase = Phase::Start;
    vqTimerCursor timers;
    std::optional<PendingClick> click;
    std::list<std::weak_ptr<vqDisplay>> displays; // those that this phase has yet to visit
    std::optional<vqHoverScan> hover;             // of the first of them
};

vqEventLoopState loop;

// Ends the step when a source has dispatched or failed.
#define RETURN_IF_SERVED(...)                                                                      \
    if (const vqDispatch served = VQ_TRY(__VA_ARGS__); served.happened())                          \
    return served

void begin_display_phase(Phase phase) {
    loop.phase = phase;
    loop.displays.clear();
    loop.hover.reset();
    for (const vqDisplay& display : display_list().all())
        if (display.input.pointer_moved)
            loop.displays.push_back(display_list().share(display));
}

vqDispatch jump_to_label() {
    loop.phase = Phase::Start;
    return {vqDispatch::Kind::LabelJump};
}

vqDispatchResult serve_pointer_moves(vqState* L) {
    while (!loop.displays.empty()) {
        vqDisplay* display = loop.displays.front().lock().get();
        loop.displays.pop_front();
        if (!display)
            continue;
        display->input.move_offered = true;
        RETURN_IF_SERVED(event_notify_pointer_move(L, *display));
    }
    return vqDispatch{};
}

vqDispatchResult serve_pending_click(vqState* L) {
    const std::optional<PendingClick> click = std::exchange(loop.click, std::nullopt);
    const vqDisplay* display = click ? click->display.lock().get() : nullptr;
    return display ? button_serve_click(L, *display, click->button, click->pressed, click->position)
                   : vqDispatch{};
}

vqDispatchResult serve_queue(vqState* L) {
    for (;;) {
        RETURN_IF_SERVED(serve_pending_click(L));
        const std::optional<vqEvent> event = event_queue_get();
        if (!event)
            return vqDispatch{};
        if (!event->owner)
            continue;
        if (const std::optional<vqMouseButton> button = event_mouse_button(*event))
            loop.click = {display_list().share(*event->owner), *button, event->pressed,
                          event->position};
        RETURN_IF_SERVED(event_notify_input(L, *event));
    }
}

vqDispatchResult serve_hover(vqState* L) {
    for (; !loop.displays.empty(); loop.displays.pop_front(), loop.hover.reset()) {
        vqDisplay* display = loop.displays.front().lock().get();
        if (!display)
            continue;
        if (!loop.hover) {
            // A move that came in the middle of this cycle is still owed to OnMouseMove.
            display->input.pointer_moved = !display->input.move_offered;
            loop.hover.emplace(*display);
        }
        RETURN_IF_SERVED(loop.hover->resume(L, *display));
    }
    return vqDispatch{};
}

// The phases before the ARexx port's.
vqDispatchResult serve_early_sources(vqState* L) {
    if (loop.phase == Phase::Start) {
        loop.timers = {};
        loop.phase = Phase::Timers;
    }
    if (loop.phase == Phase::Timers) {
        RETURN_IF_SERVED(event_serve_timers(L, loop.timers));
        loop.phase = Phase::Sounds;
    }
    if (loop.phase == Phase::Sounds) {
        RETURN_IF_SERVED(event_notify_sound(L));
        begin_display_phase(Phase::PointerMoves);
    }
    if (loop.phase == Phase::PointerMoves) {
        RETURN_IF_SERVED(serve_pointer_moves(L));
        loop.phase = Phase::ARexx;
    }
    return vqDispatch{};
}

// The phases after it.
vqDispatchResult serve_input_sources(vqState* L, OverLabels over_labels) {
    if (loop.phase == Phase::Input) {
        RETURN_IF_SERVED(serve_queue(L));
        if (over_labels == OverLabels::Entered && event_entries_serve_pointer(L))
            return jump_to_label();
        begin_display_phase(Phase::Hover);
    }
    RETURN_IF_SERVED(serve_hover(L));
    loop.phase = Phase::Start;
    return vqDispatch{};
}

// One step. When nothing happens, it has reached the end of the cycle.
vqDispatchResult event_process_next(vqState* L, OverLabels over_labels) {
    RETURN_IF_SERVED(serve_early_sources(L));

    // An ARexx command alone does not end the step, so it may make a second call.
    vqDispatch command;
    if (loop.phase == Phase::ARexx) {
        command = VQ_TRY(event_notify_arexx(L, true));
        loop.phase = Phase::Input;
        event_queue_expire(rt_settings.max_event_age);
        if (event_entries_serve_queue(L))
            return jump_to_label();
    }
    RETURN_IF_SERVED(serve_input_sources(L, over_labels));
    return command;
}

// What is left of a cycle that has begun, and then a whole one.
vqDispatchResult serve_any(vqState* L) {
    if (loop.phase != Phase::Start)
        RETURN_IF_SERVED(event_process_next(L, OverLabels::Entered));
    return event_process_next(L, OverLabels::Entered);
}

// The message, which now also tells what the callback returned; an empty one for no callback.
int return_outcome(vqState* L, vqDispatch outcome) {
    if (outcome.kind == vqDispatch::Kind::LabelJump)
        return VM_JUMP_TO_LABEL;
    if (!outcome.happened())
        vm_new_table(L);
    const int count = outcome.happened() ? vm_get_top(L) - outcome.message : 0;
    if (count > 0) {
        vm_new_table(L);
        for (int index = 0; index < count; ++index) {
            vm_push_value(L, outcome.message + 1 + index);
            vm_raw_seti(L, -2, index);
        }
        vm_set_field(L, outcome.message, "results");
        vm_set_top(L, outcome.message);
    }
    rt_table_set_int(L, "nresults", count);
    rt_table_set_int(L, "triggered", outcome.happened());
    return 1;
}

int event_wait_or_check(vqState* L, bool wait) {
    if (rt_settings.callback_nesting > 0)
        return ERR_WRONG_USAGE;
    while (!plat_pump_messages()) {
        const vqDispatch outcome = VQ_TRY(serve_any(L));
        if (outcome.happened() || !wait)
            return return_outcome(L, outcome);
        plat_wait_signals();
    }
    return 0;
}

} // namespace

vqError event_serve_arexx(vqState* L, bool dispatch) {
    const int top = vm_get_top(L);
    for (;;) {
        const vqDispatchResult outcome = event_notify_arexx(L, dispatch);
        vm_set_top(L, top);
        if (outcome && !outcome->happened())
            return VQ_OK;
        loop.phase = Phase::ARexx;
        VQ_TRY(outcome.error());
    }
}

// WaitEvent()
int cmd_wait_event(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    if (current_output.display->state == vqDisplayState::Closed)
        return ERR_DISPLAY_CLOSED;
    return event_wait_or_check(L, true);
}

// CheckEvent()
int cmd_check_event(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return event_wait_or_check(L, false);
}

// WhileMouseOn()
int cmd_while_mouse_on(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    while (!plat_pump_messages() && event_entries_mouse_is_on()) {
        const bool whole_cycle = loop.phase == Phase::Start;
        const vqDispatch outcome = VQ_TRY(event_process_next(L, OverLabels::Skipped));
        if (outcome.happened())
            return outcome.kind == vqDispatch::Kind::LabelJump ? VM_JUMP_TO_LABEL_AND_REPEAT : 0;
        if (whole_cycle)
            plat_wait_signals();
    }
    return 0;
}
