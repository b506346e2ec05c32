// Interrupting a script between two instructions, for a hook or for the embedder's pump.
//
// Whatever is called gets the stack above the current frame, finds it as it was afterwards, and is
// not itself interrupted.
#pragma once

#include "vm/core/state.h"
#include "vm/embedder.h"

void vm_call_hook(vqState* L, vqHookEvent event, int32_t line = VM_NO_LINE);
void vm_call_return_hooks(vqState* L);

// The count or line event for the instruction just fetched.
void vm_trace_instruction(vqState* L);

void vm_run_pump(vqState* L);
