/*
 * Reads the steady clock, which setting the system's date does not move, and sleeps by polling for
 * the time left.
 */
#include "host/clock.h"

#include "host/wait.h"

vqTime host_now() {
    return std::chrono::duration_cast<vqTime>(std::chrono::steady_clock::now().time_since_epoch());
}

void host_sleep(vqDeadline deadline) {
    if (deadline)
        host_poll(*deadline - host_now());
    else
        host_poll(std::nullopt);
}
