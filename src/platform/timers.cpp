/*
 * Keeps the running timers in a map ordered by serial number, which is the order of their
 * creation. plat_timer_poll walks that order with the caller's cursor and hands out one due timer
 * per call. The waits use plat_timer_next_wake and plat_timer_note_wake instead, which share
 * has_woken with arm_again and never remove or rearm a timer.
 */
#include "platform/timers.h"

#include <algorithm>
#include <map>

namespace {

struct vqPlatTimer {
    vqTimerKey key;
    vqDuration period;
    vqTime due;
    bool has_woken = false; // this expiry has ended a wait
};

// By the order of their creation.
std::map<uint64_t, vqPlatTimer> timers;
// The first timer gets 1, which leaves 0 free to mean the head of the list in a cursor.
uint64_t last_serial = 0;

vqDuration period_of(int32_t milliseconds) {
    return std::chrono::milliseconds(std::max(milliseconds, 0));
}

// Searches in order of creation, so the oldest timer with the key is found.
auto find_timer(vqTimerKey key) {
    return std::ranges::find(timers, key, [](const auto& entry) { return entry.second.key; });
}

// With a period of 100 and a due time of 1000, a poll at 1050 sets 1100 and keeps the phase. A
// poll at 1250 finds 1100 already past and sets 1350, so missed expiries are not made up for.
void arm_again(vqPlatTimer& timer, vqTime now) {
    timer.due += timer.period;
    if (now > timer.due)
        timer.due = now + timer.period;
    // The new expiry may end a wait of its own.
    timer.has_woken = false;
}

} // namespace

void plat_timer_start(vqTimerKey key, int32_t milliseconds) {
    const vqDuration period = period_of(milliseconds);
    timers.emplace(++last_serial, vqPlatTimer{key, period, host_now() + period});
}

void plat_timer_remove(vqTimerKey key) {
    if (const auto entry = find_timer(key); entry != timers.end())
        timers.erase(entry);
}

void plat_timer_change_interval(vqObjectId id, int32_t milliseconds) {
    if (const auto entry = find_timer({vqTimerKind::Interval, id}); entry != timers.end())
        entry->second.period = period_of(milliseconds);
}

bool plat_timer_exists(vqTimerKey key) { return find_timer(key) != timers.end(); }

void plat_timer_remove_all() { timers.clear(); }

std::optional<vqTimerKey> plat_timer_poll(vqTimerCursor& cursor) {
    const vqTime now = host_now();
    // Fixes the end of the pass at its start, so a timer started by a handler in between is left
    // for the next pass.
    if (cursor.passed == 0)
        cursor.last = last_serial;
    const auto end = timers.upper_bound(cursor.last);
    // The place is found again from the serial number on each call, so it does not matter if the
    // timer passed last is gone. An interval of 0 comes up once per pass, as the cursor has moved
    // beyond it.
    for (auto entry = timers.upper_bound(cursor.passed); entry != end; ++entry) {
        if (entry->second.due > now)
            continue;
        // Copied, because the erase below destroys the entry.
        const vqTimerKey key = entry->second.key;
        cursor.passed = entry->first;
        if (key.kind == vqTimerKind::Timeout)
            timers.erase(entry);
        else
            arm_again(entry->second, now);
        return key;
    }
    cursor = {};
    return std::nullopt;
}

// Empty when there are no timers or each one has already ended a wait.
vqDeadline plat_timer_next_wake() {
    vqDeadline earliest;
    for (const auto& [serial, timer] : timers)
        if (!timer.has_woken && (!earliest || timer.due < *earliest))
            earliest = timer.due;
    return earliest;
}

void plat_timer_note_wake() {
    const vqTime now = host_now();
    // Uses the same test for being due as the poll. An earlier mark is kept until arm_again clears
    // it.
    for (auto& [serial, timer] : timers)
        timer.has_woken |= timer.due <= now;
}
