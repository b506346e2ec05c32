// Takes the place of the host's clock. Time passes only in a wait, and there at once.
#include <algorithm>
#include <atomic>

#include "host/clock.h"
#include "host/wait.h"

namespace {

// Not zero, so that no test passes by mistaking a moment for a duration.
std::atomic<vqTime> now{std::chrono::hours{1}};

} // namespace

vqTime host_now() { return now; }

void host_sleep(vqDeadline deadline) {
    if (!deadline)
        host_poll(std::nullopt);
    else if (!host_poll(vqDuration::zero()))
        now = std::max(now.load(), *deadline);
}
