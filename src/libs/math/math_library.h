// The math library: arithmetic, the elementary functions, bits of 32-bit words, random numbers.
#pragma once

struct vqState;

// Also seeds the random generators (base/random.h) from the time.
void math_library_open(vqState* L);
