// The script's stopwatches, and waiting.
#include "platform/timers.h"
#include "libs/system/commands.h"
#include "platform/waits.h"
#include "runtime/command.h"

namespace {

using std::chrono::milliseconds;

// The default unit of Wait: Wait(50) lasts 50 * 20 = 1000 ms.
constexpr milliseconds TICK{20};

// A timer runs exactly while `running_since` is set. `accumulated` holds the time gathered before
// that moment, or the whole time while paused.
struct vqTimer : vqListedObject {
    vqDuration accumulated{};
    std::optional<vqTime> running_since;

    vqDuration elapsed() const {
        return running_since ? accumulated + (timer_get_systime() - *running_since) : accumulated;
    }

    // The division drops fractions: 1999.9 ms reads as 1999.
    int32_t elapsed_milliseconds() const {
        return static_cast<int32_t>(elapsed() / milliseconds{1});
    }

    // Also sets a paused timer going, because it always sets `running_since`.
    void run_from(vqDuration start) {
        accumulated = start;
        running_since = timer_get_systime();
    }
};

vqObjectList<vqTimer> timers(ERR_TIMER_NOT_FOUND);

vqResult<vqTimer*> timer_arg(vqState* L) { return timers.require(rt_get_object_id_arg(L, 1)); }

} // namespace

void sys_free_timers() { timers.clear(); }

// Wait(duration[, unit])
int cmd_wait(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const int32_t duration = rt_get_int_arg(L, 1);
    const int32_t unit = rt_opt_int_arg(L, 2, UNIT_TICKS);
    // Any unit other than seconds or ticks counts as milliseconds.
    const milliseconds length = unit == UNIT_SECONDS ? std::chrono::seconds{1}
                                : unit == UNIT_TICKS ? TICK
                                                     : milliseconds{1};
    // A zero or negative duration returns at once, without calling the platform.
    if (duration > 0)
        plat_wait_until(timer_get_systime() + duration * length);
    return 0;
}

// StartTimer(id[, ignored])
int cmd_start_timer(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    timers.add(id).run_from({});
    return rt_return_new_id(L, id);
}

// StopTimer(id)
int cmd_stop_timer(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    timers.remove(VQ_TRY(timer_arg(L))->id);
    return 0;
}

// PauseTimer(id)
int cmd_pause_timer(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vqTimer* timer = VQ_TRY(timer_arg(L));
    // The total must be taken before `running_since` is cleared, or the current run would be lost.
    // Pausing twice changes nothing, as elapsed() then returns `accumulated`.
    timer->accumulated = timer->elapsed();
    timer->running_since.reset();
    return 0;
}

// ResumeTimer(id)
int cmd_resume_timer(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vqTimer* timer = VQ_TRY(timer_arg(L));
    // Without this test, resuming a running timer would restart it from the old total and drop the
    // time since `running_since`.
    if (!timer->running_since)
        timer->run_from(timer->accumulated);
    return 0;
}

// ResetTimer(id[, milliseconds])
int cmd_reset_timer(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const milliseconds start{rt_opt_int_arg(L, 2, 0)};
    // The timer runs on from `start` even if it was paused: after ResetTimer(1, 500), GetTimer(1)
    // begins at 500.
    VQ_TRY(timers.require(id))->run_from(start);
    return 0;
}

// GetTimer(id[, ignored])
int cmd_get_timer(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    return rt_return_number(L, VQ_TRY(timer_arg(L))->elapsed_milliseconds());
}

// WaitTimer(id, milliseconds[, reset])
int cmd_wait_timer(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t goal = rt_get_int_arg(L, 2);
    // Resetting is the default; only an explicit 0 keeps the timer's count.
    const bool reset = rt_opt_int_arg(L, 3, 1) != 0;
    vqTimer* timer = VQ_TRY(timers.require(id));
    // A paused timer would never reach the goal. With a running one, a goal of 500 at 380 ms
    // elapsed leaves 120 to wait.
    if (!timer->running_since)
        return ERR_WRONG_USAGE;
    // In 64 bits, so that a goal out of range is long past and not 24 days ahead.
    if (const int64_t remaining = int64_t{goal} - timer->elapsed_milliseconds(); remaining > 0)
        plat_wait_event_timeout(saturate_to_int32(remaining));
    if (reset)
        timer->run_from({});
    return 0;
}
