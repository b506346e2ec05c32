#include "platform/event_queue.h"

#include <algorithm>

namespace {

std::deque<vqEvent> events;

} // namespace

void event_queue_put(vqEvent event) {
    if (events.size() == EVENT_QUEUE_CAPACITY)
        return;
    event.stamp = host_now();
    events.push_back(std::move(event));
}

const std::deque<vqEvent>& event_queue_events() { return events; }

std::optional<vqEvent> event_queue_get() {
    if (events.empty())
        return std::nullopt;
    vqEvent event = std::move(events.front());
    events.pop_front();
    return event;
}

void event_queue_consume(size_t count) {
    events.erase(events.begin(), events.begin() + std::min(count, events.size()));
}

bool event_is_stale(vqTime stamp, int32_t max_age) {
    const auto age = std::chrono::duration_cast<std::chrono::milliseconds>(host_now() - stamp);
    return age.count() > static_cast<uint32_t>(max_age);
}

void event_queue_expire(int32_t max_age) {
    while (!events.empty() && event_is_stale(events.front().stamp, max_age))
        events.pop_front();
}

void event_queue_forget_owner(const vqDisplay& owner) {
    for (vqEvent& event : events)
        if (event.owner == &owner)
            event.owner = nullptr;
}
