// The clock and the sleep that everything in the player is timed by.
//
// The two functions are alone in clock.cpp, so a program that defines both itself replaces time as
// a whole. A simulated sleep asks host_poll (host/wait.h) with no timeout to spare and, when
// nothing is ready, jumps to the deadline; without a deadline it has to poll for real.
#pragma once

#include <chrono>
#include <optional>

using vqDuration = std::chrono::microseconds;

// A moment, as the time since some start in the past. Never runs backwards.
using vqTime = vqDuration;

// No value means "for as long as it takes".
using vqDeadline = std::optional<vqTime>;

// Any thread.
vqTime host_now();

// Sleeps until host_poll finds something or the deadline has come. Only host_wait calls it.
void host_sleep(vqDeadline deadline);
