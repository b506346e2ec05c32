// Takes the place of the host's clock. Time passes only in a wait, and there at once.
#include <algorithm>
#include <atomic>

#include "base/scope.h"
#include "host/clock.h"
#include "host/wait.h"
#include "simulated_audio.h"
#include "simulated_user.h"

namespace {

// Not zero, so that no test passes by mistaking a moment for a duration.
std::atomic<vqTime> now{std::chrono::hours{1}};

constexpr std::chrono::milliseconds AUDIO_STEP{1};

// Lets time pass for as long as something sounds. False when the wait has been woken.
bool play_audio_until(vqTime limit) {
    while (simulated_audio_runs() && now.load() < limit) {
        if (host_poll(vqDuration::zero()))
            return false;
        const vqTime next = std::min(now.load() + AUDIO_STEP, limit);
        simulated_audio_play(now, next);
        now = next;
    }
    return true;
}

} // namespace

vqTime host_now() { return now; }

void host_sleep(vqDeadline deadline) {
    const vqScopeExit user_acts(simulated_user_act);
    if (const vqDeadline next = simulated_user_next())
        deadline = std::min(*next, deadline.value_or(*next));
    if (!play_audio_until(deadline.value_or(vqTime::max())))
        return;
    if (!deadline)
        host_poll(std::nullopt);
    else if (!host_poll(vqDuration::zero()))
        now = std::max(now.load(), *deadline);
}
