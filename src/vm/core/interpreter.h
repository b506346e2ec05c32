// The loop that runs scripts.
#pragma once

#include "vm/core/state.h"

// Runs the script function just entered until it has returned and its results are in place. Once
// rt_quit_flag is set, it returns from it at once, without results.
void vm_execute(vqState* L);
