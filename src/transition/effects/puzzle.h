// The order in which PUZZLE's tiles arrive.
#pragma once

#include <cstdint>
#include <vector>

// Each draw takes the nearest free tile at or below a random one, or else the lowest that is free.
// The tiles count from 0, and each comes once.
std::vector<int32_t> tfx_shuffle_tiles(int32_t count);
