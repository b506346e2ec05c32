/*
 * Two separate counters drive the fractions and the integers, so drawing from one never shifts the
 * other's sequence, and crt_seed restarts both from a single seed.
 */
#include "base/random.h"

namespace {

// A counter, scrambled by the SplitMix64 finaliser.
struct vqGenerator64 {
    uint64_t state = 0;

    uint64_t next() {
        uint64_t bits = state += 0x9E3779B97F4A7C15;
        bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
        bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
        return bits ^ bits >> 31;
    }
};

vqGenerator64 fractions;
vqGenerator64 integers;

} // namespace

void crt_seed(uint64_t seed) {
    fractions = {seed};
    integers = {~seed};
}

// The top 53 bits fill a double's significand exactly, so the largest result stays below 1.
double crt_rand() { return static_cast<double>(fractions.next() >> 11) * 0x1p-53; }

int32_t crt_random() { return static_cast<int32_t>(integers.next() >> 33); }
