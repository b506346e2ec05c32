/*
 * Keeps one fixed ring of sound events under a mutex. Pushing drops unwanted kinds at the door,
 * stores the rest behind the newest and wakes the main thread; popping takes from the other end.
 */
#include "sound/events.h"

#include <array>
#include <mutex>

#include "host/wait.h"

namespace {

// The mixer may not allocate, so the list is a ring. An event that finds it full is lost.
constexpr size_t CAPACITY = 16384;

struct EventList {
    std::mutex mutex;
    std::array<bool, 3> wanted{};
    std::array<vqSoundEvent, CAPACITY> ring;
    size_t oldest = 0;
    size_t count = 0;
};

constinit EventList list;

} // namespace

void snd_set_event_wanted(vqSoundEventKind kind, bool wanted) {
    const std::scoped_lock lock(list.mutex);
    list.wanted[static_cast<size_t>(kind)] = wanted;
}

std::optional<vqSoundEvent> snd_event_pop() {
    const std::scoped_lock lock(list.mutex);
    if (list.count == 0)
        return std::nullopt;
    const vqSoundEvent event = list.ring[list.oldest];
    list.oldest = (list.oldest + 1) % CAPACITY;
    --list.count;
    return event;
}

void snd_event_push(const vqSoundEvent& event) {
    const std::scoped_lock lock(list.mutex);
    if (!list.wanted[static_cast<size_t>(event.kind)] || list.count == CAPACITY)
        return;
    // With `oldest` at 16383 and two events waiting, this one lands at 16385 % 16384 = 1.
    list.ring[(list.oldest + list.count++) % CAPACITY] = event;
    host_wake();
}
