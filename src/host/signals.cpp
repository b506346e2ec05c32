/*
 * Turns signals into atomic flags that the rest of the player reads when it is ready. The handler
 * does no work beyond setting them and waking the current wait.
 */
#include "host/signals.h"

#include <cerrno>
#include <csignal>

#include "host/wait.h"

namespace {

std::atomic<bool> break_requested = false;
std::atomic<vqVisibilityRequest> visibility_request = vqVisibilityRequest::None;

void on_signal(int signal) {
    // The interrupted code may be about to read errno, which host_wake could change.
    const int saved_errno = errno;
    if (signal == SIGINT || signal == SIGTERM)
        break_requested = true;
    else if (signal == SIGUSR1)
        visibility_request = vqVisibilityRequest::Hide;
    else if (signal == SIGUSR2)
        visibility_request = vqVisibilityRequest::Show;
    vm_pump_due = true;
    host_wake();
    errno = saved_errno;
}

void handle(int signal) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(signal, &action, nullptr);
}

} // namespace

void host_install_signal_handlers() {
    for (const int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
        handle(signal);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void host_restore_default_signals() {
    for (const int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGXFSZ})
        std::signal(signal, SIG_DFL);
    // The default action is back by now, so this ends the process.
    if (break_requested)
        std::raise(SIGINT);
}

// SIGCHLD matches no branch of on_signal and only wakes; SA_NOCLDSTOP leaves out children that
// merely stop.
void host_wake_when_children_end() { handle(SIGCHLD); }

bool host_break_requested() { return break_requested; }

void host_request_break() {
    break_requested = true;
    vm_pump_due = true;
    host_wake();
}

vqVisibilityRequest host_take_visibility_request() {
    // Reads and clears in one step, so a signal in between is not lost.
    return visibility_request.exchange(vqVisibilityRequest::None);
}
