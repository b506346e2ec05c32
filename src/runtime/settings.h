// The few process-wide switches that several libraries read or change without knowing each other.
// Main thread only.
#pragma once

#include <cstdint>

struct vqSettings {
    int32_t max_event_age = 1500;      // milliseconds after which a queued event is dropped
    bool quiet = false;                // no progress lines
    bool declarations_running = false; // a loading command is being called for a declaration
    int32_t callback_nesting = 0;      // script callbacks now running; see vqCallbackScope
    bool exit_on_error = true;         // a code that a command returns ends the script
    bool position_valid = false;       // an error can be given a file and a line
};

inline vqSettings rt_settings;

// Held around every call of a script callback.
class [[nodiscard]] vqCallbackScope {
public:
    vqCallbackScope() { ++rt_settings.callback_nesting; }
    vqCallbackScope(const vqCallbackScope&) = delete;
    vqCallbackScope& operator=(const vqCallbackScope&) = delete;
    ~vqCallbackScope() { --rt_settings.callback_nesting; }
};
