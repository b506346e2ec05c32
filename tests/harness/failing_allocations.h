// Allocations that fail on purpose, for tests of what the player does when memory runs out.
//
// VQ_FAIL_ALLOCATIONS="FIRST COUNT" makes allocation number FIRST, counted from the start of the
// player, and the COUNT - 1 after it fail as they would if the system had no memory left; without
// a COUNT every one from FIRST on fails. With VQ_ALLOCATION_TRACE set, each that fails prints its
// frames on standard error.
#pragma once

#include <cstdint>

// Counting starts.
void allocations_begin();

// Allocation number `number` from here on fails, and only that one; 0 lets none fail any more.
void allocations_fail_after(int64_t number);

// Whether the allocation that allocations_fail_after last chose has been made, or spared.
bool allocations_reached_chosen();

// Once the player has shut down, no allocation fails any more: what the libraries do as the
// process exits is theirs. How many allocations were counted, and how many failed, go to the file
// that VQ_ALLOCATION_COUNT names, if any.
void allocations_end();
