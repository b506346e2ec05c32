// Waiting while the displays keep answering.
//
// The message pump lives with the events, further up; the application hands it in here, so that
// any folder can pump and wait. The break signal sets the quit flag with or without a pump.
#pragma once

#include <functional>

#include "host/clock.h"
#include "host/process.h"

// The pump sets the quit flag when the player must stop.
void plat_set_pump(std::function<void()> pump);

// Serves the watched descriptors and runs the pump, without sleeping. True when the player must
// stop.
bool plat_pump_messages();

// The same for a busy loop: it pumps only every few milliseconds, and costs nothing in between.
bool plat_pump_if_due();

// One sleep, until anything happens: a window event, a script timer's expiry, a wake-up, a signal,
// the deadline. Does not pump. Does not sleep at all once the player must stop.
void plat_wait_signals(vqDeadline deadline = {});

// Lets the time pass, pumping after every wake-up. True as soon as the player must stop.
bool plat_wait_until(vqTime deadline);
bool plat_wait_event_timeout(int32_t milliseconds);
inline void plat_wait_event(int32_t milliseconds) { plat_wait_event_timeout(milliseconds); }

// Sleeps and pumps until `done` holds (true) or the player must stop (false).
bool plat_wait_for(const std::function<bool()>& done);

// The same for the times when no script runs: it does not pump, and only the break signal stops it.
bool plat_wait_without_pump(const std::function<bool()>& done);

// Waits in one of those two ways until the program has ended, collecting its piped output. Nothing
// when the player must stop first.
using vqWaiter = bool (*)(const std::function<bool()>& done);
std::optional<vqProcessResult> plat_await_process(vqProcess& process,
                                                  vqWaiter wait = plat_wait_for);
