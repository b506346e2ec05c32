// What each instruction does, in full and with no thought of speed.
//
// This is the definition of the instruction set. The interpreter has shortcuts for the common
// cases and comes here for all others, and for every instruction while a hook is set.
#pragma once

#include "vm/core/state.h"

#include <algorithm>

// Runs the current record's next instruction. A call or a return changes the current record.
void vm_step(vqState* L);

// Ends a script's call of the current native function, which returned `outcome`: a count of
// results, a label request, or an error for the embedder's policy.
void vm_finish_command(vqState* L, int outcome);

// The array size that NEWTABLE's operand B stands for; saturates.
constexpr uint64_t vm_table_size_hint(int operand) {
    constexpr int MAX_SHIFT = 60;
    return static_cast<uint64_t>(operand % 8) << std::min(operand / 8, MAX_SHIFT);
}
