// The queue through which input and window events reach the script.
//
// The message pump puts events in; the dispatcher and the commands that read keys take them out,
// oldest first. The queue is bounded, and what waits too long goes stale, so a script that has not
// looked at its input for a while is not buried under it. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "host/clock.h"

struct vqDisplay;

constexpr size_t EVENT_QUEUE_CAPACITY = 256;

enum class vqEventType {
    LeftButton, // pressed, position
    RightButton,
    MiddleButton,
    WheelUp, // position
    WheelDown,
    Key, // pressed, key, qualifiers
    Moved,
    Resized,
    Deactivated,
    Activated,
    CloseRequested,
    Hidden,
    Shown,
    ModeSwitched,
    FilesDropped, // position, files
    ClipboardChanged,
};

struct vqEvent {
    vqEventType type = vqEventType::Key;
    vqDisplay* owner = nullptr; // null once that display has been freed
    vqPoint position;           // in the window's inner area
    bool pressed = false;
    int32_t key = 0;                // a graphic Latin-1 character, or a vqSpecialKey
    uint32_t qualifiers = 0;        // vqQualifier; both are in host/window/input.h
    std::vector<std::string> files; // full names
    vqTime stamp{};                 // when it was queued
};

// Stamps the event and appends it. A full queue loses it without notice.
void event_queue_put(vqEvent event);

// The waiting events, oldest first. A pump may add to them.
const std::deque<vqEvent>& event_queue_events();

// Removes the oldest event and hands it over.
std::optional<vqEvent> event_queue_get();

// Removes the `count` oldest events, or as many as there are.
void event_queue_consume(size_t count);
inline void event_queue_clear() { event_queue_consume(EVENT_QUEUE_CAPACITY); }

// Whether something that happened at `stamp` is more than `max_age` milliseconds old. A negative
// age is a huge unsigned one.
bool event_is_stale(vqTime stamp, int32_t max_age);

// Removes the stale events. Whoever reads input calls this first, with rt_settings.max_event_age.
void event_queue_expire(int32_t max_age);

// The display's events stay queued, without an owner.
void event_queue_forget_owner(const vqDisplay& owner);
