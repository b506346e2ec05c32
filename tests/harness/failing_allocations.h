// The end of the allocations that FailAllocations makes fail, once the player has shut down: what
// the libraries free and allocate as the process exits is theirs. The counts of AllocationCount
// then go to the file that VQ_ALLOCATION_COUNT names, if any.
#pragma once

void allocations_end();
