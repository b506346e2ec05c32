// The two pseudo-random generators that scripts and transition effects draw on. Main thread only.
#pragma once

#include <cstdint>

void crt_seed(uint64_t seed); // both

double crt_rand();    // from 0 up to, but not including, 1
int32_t crt_random(); // from 0 to INT32_MAX
