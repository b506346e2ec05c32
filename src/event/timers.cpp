/*
 * Keeps the script's intervals and timeouts. The platform's timers decide when one is due; the
 * lists here hold the callback and the time, and a key of kind and id links the two. Setting,
 * changing and clearing therefore have to update both sides. Due timers are served by polling,
 * with one callback per call at most.
 */
#include "event/timers.h"

#include "event/commands.h"
#include "runtime/command.h"

namespace {

// SetInterval and SetTimeout refuse a shorter time, while ChangeInterval raises it: 0 is an error
// for the first two and becomes 1 for the last.
constexpr int32_t SHORTEST_TIME = 1; // millisecond

struct vqEventTimer : vqListedObject {
    vqCallback callback;
    int32_t milliseconds = 0;
};

// With separate lists, an interval and a timeout can have the same id.
vqObjectList<vqEventTimer> intervals(ERR_INTERVAL_NOT_FOUND);
vqObjectList<vqEventTimer> timeouts(ERR_TIMEOUT_NOT_FOUND);

vqObjectList<vqEventTimer>& list_of(vqTimerKind kind) {
    return kind == vqTimerKind::Interval ? intervals : timeouts;
}

void remove_timer(vqTimerKey key) {
    plat_timer_remove(key);
    list_of(key.kind).remove(key.id);
}

int set_timer(vqState* L, vqTimerKind kind) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const int32_t milliseconds = rt_get_int_arg(L, 3);
    if (milliseconds < SHORTEST_TIME)
        return ERR_WRONG_USAGE;
    vm_check_function(L, 2);

    // All arguments have been checked and the references made before the old timer with this id is
    // removed, so a call that is refused leaves that timer running.
    vqCallback callback = {vqReference(L, 2), vqReference(L, 4)};
    if (list_of(kind).find(id))
        remove_timer({kind, id});
    vqEventTimer& timer = list_of(kind).add(id);
    timer.callback = std::move(callback);
    timer.milliseconds = milliseconds;
    plat_timer_start({kind, id}, milliseconds);
    return rt_return_new_id(L, id);
}

int clear_timer(vqState* L, vqTimerKind kind) {
    rt_check_arg_count(L, 1, 1);
    // An unknown id returns its error from here, before the platform's timer is touched.
    remove_timer({kind, VQ_TRY(list_of(kind).require(rt_get_object_id_arg(L, 1)))->id});
    return 0;
}

int timer_attribute(vqState* L, vqTimerKey key, vqAttribute attribute) {
    // Refused before the lookup, so the answer does not depend on whether the id exists.
    if (attribute == ATTRCOUNT)
        return ERR_UNKNOWN_ATTRIBUTE;
    const vqEventTimer& timer = *VQ_TRY(list_of(key.kind).require(key.id));
    return attribute == ATTRDURATION ? rt_return_number(L, timer.milliseconds)
                                     : event_callback_attribute(L, timer.callback, attribute);
}

} // namespace

vqDispatchResult event_serve_timers(vqState* L, vqTimerCursor& cursor) {
    while (const std::optional<vqTimerKey> key = plat_timer_poll(cursor)) {
        vqEventTimer* timer = list_of(key->kind).find(key->id);
        // The platform can report a timer whose entry is gone. It is skipped, and the search goes
        // on to the next.
        if (!timer)
            continue;
        if (key->kind == vqTimerKind::Interval) {
            event_begin_message(L, "Interval", key->id);
            return event_call_callback(L, timer->callback);
        }
        // A timeout runs once. Its callback is moved out and its entry removed before the call, so
        // the callback can set a new timeout with the same id without that one being removed
        // afterwards.
        const vqCallback callback = std::move(timer->callback);
        timeouts.remove(key->id);
        event_begin_message(L, "Timeout", key->id);
        return event_call_callback(L, callback);
    }
    return vqDispatch{};
}

int event_interval_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    return timer_attribute(L, {vqTimerKind::Interval, id}, attribute);
}

int event_timeout_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    return timer_attribute(L, {vqTimerKind::Timeout, id}, attribute);
}

// The platform's timers are not stopped here. If one still comes due, event_serve_timers finds no
// entry for it.
void event_timers_free() {
    intervals.clear();
    timeouts.clear();
}

// SetInterval(id, function, milliseconds[, userdata])
int cmd_set_interval(vqState* L) { return set_timer(L, vqTimerKind::Interval); }

// SetTimeout(id, function, milliseconds[, userdata])
int cmd_set_timeout(vqState* L) { return set_timer(L, vqTimerKind::Timeout); }

// ClearInterval(id)
int cmd_clear_interval(vqState* L) { return clear_timer(L, vqTimerKind::Interval); }

// ClearTimeout(id)
int cmd_clear_timeout(vqState* L) { return clear_timer(L, vqTimerKind::Timeout); }

// ChangeInterval(id, milliseconds)
int cmd_change_interval(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t milliseconds = std::max(rt_get_int_arg(L, 2), SHORTEST_TIME);
    // Returns the error for an unknown id before the platform's timer is changed.
    VQ_TRY(intervals.require(id))->milliseconds = milliseconds;
    plat_timer_change_interval(id, milliseconds);
    return 0;
}
