/*
 * Sleeps in the host layer and, after waking, serves what became ready until a deadline, a
 * condition or a stop ends the wait. Most waits alternate sleep_until with plat_pump_messages and
 * share rt_quit_flag, which a break request sets and nothing here clears. plat_wait_without_pump
 * asks the host directly and leaves that flag alone.
 */
#include "platform/waits.h"

#include "host/signals.h"
#include "host/wait.h"
#include "platform/timers.h"
#include "vm/embedder.h"

namespace {

std::function<void()> message_pump;

bool must_stop() {
    if (host_break_requested())
        rt_quit_flag = true;
    return rt_quit_flag;
}

// Unlike plat_wait_signals it sleeps through the script's timers, which nobody would poll.
void sleep_until(vqDeadline deadline) {
    if (!must_stop())
        host_wait(deadline);
    // A break can arrive during the sleep, so it is carried into the quit flag before the caller
    // goes on.
    must_stop();
}

} // namespace

void plat_set_pump(std::function<void()> pump) { message_pump = std::move(pump); }

bool plat_pump_messages() {
    // Lowered before the work, so that a flag raised during it stays up for the next
    // plat_pump_if_due.
    host_lower_pump_flag();
    host_poll(vqDuration::zero());
    host_reap_children();
    must_stop();
    if (message_pump)
        message_pump();
    return must_stop();
}

bool plat_pump_if_due() { return host_pump_is_due() ? plat_pump_messages() : rt_quit_flag; }

void plat_wait_signals(vqDeadline deadline) {
    // The earlier of the two wins; without a deadline, value_or makes the timer the only limit.
    if (const vqDeadline timer = plat_timer_next_wake())
        deadline = std::min(*timer, deadline.value_or(*timer));
    sleep_until(deadline);
    plat_timer_note_wake();
}

bool plat_wait_until(vqTime deadline) {
    // The test comes last, so even a wait of 0 milliseconds pumps once.
    do {
        sleep_until(deadline);
        if (plat_pump_messages())
            return true;
    } while (host_now() < deadline);
    return false;
}

bool plat_wait_event_timeout(int32_t milliseconds) {
    return plat_wait_until(host_now() + std::chrono::milliseconds(milliseconds));
}

bool plat_wait_for(const std::function<bool()>& done) {
    while (!done()) {
        sleep_until(std::nullopt);
        if (plat_pump_messages())
            return false;
    }
    return true;
}

bool plat_wait_without_pump(const std::function<bool()>& done) {
    while (!host_break_requested()) {
        if (done())
            return true;
        host_wait();
    }
    return false;
}

std::optional<vqProcessResult> plat_await_process(vqProcess& process, vqWaiter wait) {
    vqBytes output;
    std::optional<vqWatch> watch;
    if (process.output_descriptor() >= 0)
        watch.emplace(process.output_descriptor(), [&] {
            if (!process.read_available(output))
                watch.reset();
        });
    // Both halves are needed: a program can end while its last output is still in the pipe.
    // Without a piped output there is no watch, and the exit status alone decides.
    if (!wait([&] { return !watch && process.exit_status(); }))
        return std::nullopt;
    return vqProcessResult{*process.exit_status(), std::move(output)};
}
