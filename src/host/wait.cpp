#include "host/wait.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <vector>

#include "host/process.h"

namespace {

using namespace std::chrono_literals;

constexpr vqDuration PUMP_PERIOD = 4ms;

// Made before main, so that a signal handler or a thread always finds it. A signal that comes
// sooner, while the process sets itself up, finds -1 and has nothing to wake.
constinit std::atomic<int> wake_descriptor = -1;
[[maybe_unused]] const bool wake_descriptor_made =
    (wake_descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) >= 0;

struct Watched {
    int descriptor;
    short events;
    std::function<void()> on_readable;
};

struct WaitState {
    std::map<uint64_t, Watched> watches;
    uint64_t last_serial = 0;
    std::function<bool()> before_sleep;
};

// Never destroyed: watches in other static objects may go after it.
WaitState& state() {
    static WaitState& instance = *std::make_unique<WaitState>().release();
    return instance;
}

timespec to_timespec(vqDuration duration) {
    duration = std::max(duration, 0us);
    return {duration / 1s, (duration % 1s) / 1ns};
}

void call_handler(uint64_t serial) {
    const auto watch = state().watches.find(serial);
    if (watch == state().watches.end())
        return;
    // A copy, since the handler may drop its own watch.
    if (const std::function<void()> handler = watch->second.on_readable)
        handler();
}

// Sleeps for good while the flag is up, which is how it stays while the player waits.
void keep_raising_pump_flag() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) {
        vm_pump_due.wait(true);
        std::this_thread::sleep_for(PUMP_PERIOD);
        vm_pump_due = true;
    }
}

bool start_pump_flag_thread() {
    try {
        std::thread(keep_raising_pump_flag).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

vqWatch::vqWatch(int descriptor, std::function<void()> on_readable, Condition condition)
    : serial_(++state().last_serial) {
    const short events = condition == Condition::Readable ? POLLIN : POLLOUT;
    state().watches.emplace(serial_, Watched{descriptor, events, std::move(on_readable)});
}

vqWatch::~vqWatch() { state().watches.erase(serial_); }

bool host_poll(std::optional<vqDuration> timeout) {
    std::vector<pollfd> descriptors;
    std::vector<uint64_t> serials;
    for (const auto& [serial, watch] : state().watches) {
        descriptors.push_back({watch.descriptor, watch.events, 0});
        serials.push_back(serial);
    }
    descriptors.push_back({wake_descriptor, POLLIN, 0});

    const timespec limit = to_timespec(timeout.value_or(0us));
    const int ready =
        ppoll(descriptors.data(), descriptors.size(), timeout ? &limit : nullptr, nullptr);
    for (size_t i = 0; i < serials.size(); ++i)
        if (descriptors[i].revents != 0)
            call_handler(serials[i]);
    return ready != 0;
}

void host_wait(vqDeadline deadline) {
    if (host_prepare_to_block())
        host_poll(0us);
    else
        host_sleep(deadline);
    eventfd_t wake_ups;
    eventfd_read(wake_descriptor, &wake_ups);
    host_reap_children();
}

void host_wake() {
    if (const int descriptor = wake_descriptor; descriptor >= 0)
        eventfd_write(descriptor, 1);
}

void host_set_before_sleep(std::function<bool()> hook) { state().before_sleep = std::move(hook); }

bool host_prepare_to_block() { return state().before_sleep && state().before_sleep(); }

void host_lower_pump_flag() {
    // Without the thread the flag stays up: slower, but the player still answers.
    static const bool thread_runs = start_pump_flag_thread();
    vm_pump_due = !thread_runs;
    vm_pump_due.notify_one();
}
