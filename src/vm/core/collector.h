// The garbage collector: it stops the script, marks what can be reached, and sweeps.
//
// Allocating never collects. A collection runs only at a check, which is made where everything
// that is needed lies on a stack below its top. Finalisers run at the end of it, so a check can
// run scripts, raise, and move the stack.
#pragma once

#include "vm/core/state.h"

void vm_collect_garbage(vqState* L);

inline bool vm_gc_is_due(const vqState* L) {
    return L->global_state->heap.bytes_in_use() >= L->global_state->gc_threshold;
}

inline void vm_gc_check(vqState* L) {
    if (vm_gc_is_due(L)) [[unlikely]]
        vm_collect_garbage(L);
}

// Moves the unreached userdata that have a "__gc" still to run to the finalisation list, and gives
// their size.
size_t vm_gc_separate_userdata(vqGlobalState& machine);

void vm_gc_call_finalizers(vqState* L);

// Frees every object, the threads included.
void vm_gc_free_all(vqGlobalState& machine);
