// The timers behind a script's timeouts and intervals.
//
// A timer is only a due time in a list: plat_wait_signals sleeps no longer than until the next one,
// and the event dispatcher polls them. Times are std::chrono values (host/clock.h).
#pragma once

#include <cstdint>

#include "base/object_id.h"
#include "host/clock.h"

inline vqTime timer_get_systime() { return host_now(); }

enum class vqTimerKind { Interval, Timeout };

struct vqTimerKey {
    vqTimerKind kind = vqTimerKind::Interval;
    vqObjectId id;

    friend bool operator==(vqTimerKey, vqTimerKey) = default;
};

// A negative time counts as 0.
void plat_timer_start(vqTimerKey key, int32_t milliseconds);

// These two do nothing when there is no such timer. A new period counts from the next expiry on.
void plat_timer_remove(vqTimerKey key);
void plat_timer_change_interval(vqObjectId id, int32_t milliseconds);

bool plat_timer_exists(vqTimerKey key);
void plat_timer_remove_all();

// A place in the list, which stays good whatever is added or removed. Starts at the head.
struct vqTimerCursor {
    uint64_t passed = 0;
    uint64_t last = 0; // timers started during a pass wait for the next, so every pass ends
};

// Moves on to the next timer that is due, oldest first. A timeout is gone then; an interval is
// armed again, in phase unless it has missed a whole period. At the end of the list: nothing, and
// the cursor is back at the head.
std::optional<vqTimerKey> plat_timer_poll(vqTimerCursor& cursor);

// For the waits. Each expiry ends one wait only, so a timer that nobody polls makes none spin:
// the earliest expiry that has not ended a wait yet, and the note that all up to now have.
vqDeadline plat_timer_next_wake();
void plat_timer_note_wake();
