// The one place where the main thread sleeps.
//
// A wait ends when a watched descriptor becomes readable, when another thread or a signal calls
// host_wake, or at its deadline, and never merely because time passes. It does not say which: the
// caller tests what it is waiting for and waits again. All but host_wake is for the main thread.
#pragma once

#include <functional>

#include "host/clock.h"
#include "vm/embedder.h"

void host_wait(vqDeadline deadline = {});

// Ends the current wait, or else the next one. Safe in any thread and in a signal handler.
void host_wake();

// The hook runs before every wait: it presents the windows. It returns true when events are
// already queued where no descriptor shows them, and the wait then does not sleep.
void host_set_before_sleep(std::function<bool()> hook);

// Runs that hook, for code that is about to block in some other way.
bool host_prepare_to_block();

// Makes a descriptor end waits for as long as this object lives. Waits keep ending while it is
// readable (or hung up), so either the pump drains it or `on_readable` does, which is called from
// inside host_poll and may add and drop watches, its own included.
class vqWatch {
public:
    // With Writable, room for output takes the place of input.
    enum class Condition { Readable, Writable };

    explicit vqWatch(int descriptor, std::function<void()> on_readable = {},
                     Condition condition = Condition::Readable);
    vqWatch(const vqWatch&) = delete;
    vqWatch& operator=(const vqWatch&) = delete;
    ~vqWatch();

private:
    uint64_t serial_;
};

// Looks at the watched descriptors for at most `timeout` of real time and calls their handlers.
// True when one was readable or a wake-up is pending; the wake-up is left for host_wait.
bool host_poll(std::optional<vqDuration> timeout);

// A busy script has to let the pump in now and then. The interpreter's vm_pump_due goes up a few
// milliseconds after it was last lowered here, and at once on a signal; other loops test it too.
inline bool host_pump_is_due() { return vm_pump_due.load(std::memory_order_relaxed); }
void host_lower_pump_flag();
