// Entering and leaving functions.
//
// A call's function lies in a slot with its arguments above it, up to the top, and its results end
// up from that slot on. Scripts call each other inside one run of the interpreter; only a call from
// native code, which includes every metamethod, takes native stack.
#pragma once

#include "base/error.h"
#include "vm/core/function.h"
#include "vm/core/state.h"
#include "vm/embedder.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

// Calls from native code. Gives the error code that the function returned, if it is a native one.
vqError vm_call_value(vqState* L, vqValue* function, int wanted);

// Pushes a function and its arguments and calls it, leaving `wanted` results on top.
void vm_call_with(vqState* L, std::initializer_list<vqValue> call, int wanted);

// Puts the "__call" of a value that is no function before it. Gives the slot, which may have moved.
vqValue* vm_make_callable(vqState* L, vqValue* slot);

// Makes the frame and the record of a script function, ready for its first instruction.
void vm_enter_script(vqState* L, vqValue* function, int wanted, int32_t lost_tail_calls = 0);

// Leaves the current call, whose results are the topmost `count` values.
void vm_postcall(vqState* L, ptrdiff_t count);

// The call hook and the call trace, for the native function just entered.
void vm_announce_native(vqState* L);

// Whether the call hook or the call trace hears of the calls of native functions.
inline bool vm_calls_are_heard(const vqState* L) { return L->hook_mask != 0 || vm_call_trace; }

inline vqCallRecord* vm_push_call_record(vqState* L) {
    if (L->cur_call == L->last_call) [[unlikely]]
        vm_raise_error(L, ERR_STACK_OVERFLOW);
    return ++L->cur_call;
}

// Every command but the one that reads it starts with no last error, and ends with none but its
// own: the script code that ran inside it may have left the code of one of its own commands. The
// error policy then stores the command's own failure.
inline void vm_clear_last_error_for(const vqClosure* command) {
    if (rt_last_error != VQ_OK && command->native != vm_embedder.get_last_error) [[unlikely]]
        rt_last_error = VQ_OK;
}

// The commands above the call record `running` have ended, while vm_command_watch is set.
void vm_end_watched_commands(vqState* L, const vqCallRecord* running);

// Runs a command; memory that a standard container could not get is its out-of-memory error.
[[gnu::always_inline]] inline int vm_run_native(vqState* L, const vqClosure* closure) {
    try {
        return closure->native(L);
    } catch (const std::bad_alloc&) {
        return ERR_OUT_OF_MEMORY;
    } catch (const std::length_error&) {
        return ERR_OUT_OF_MEMORY;
    }
}

// Enters a native function, runs it and gives what it returned. It is still the current call.
[[gnu::always_inline]] inline int vm_invoke_native(vqState* L, vqValue* function, int wanted) {
    vqClosure* closure = function->as_function();

    // Only hostile code has a variable up there, through which a callback could pull an argument
    // from under the function.
    vm_close_upvalues(L, function);

    vqCallRecord* call = vm_push_call_record(L);
    call->base = function + 1;
    call->closure = closure;
    call->wanted = wanted;
    call->lost_tail_calls = 0;
    if (vm_calls_are_heard(L)) [[unlikely]]
        vm_announce_native(L);
    vm_clear_last_error_for(closure);
    const int outcome = vm_run_native(L, closure);
    vm_clear_last_error_for(closure);
    if (vm_command_watch >= 0) [[unlikely]]
        vm_end_watched_commands(L, call - 1);
    return outcome;
}

constexpr bool vm_is_result_count(int outcome) { return outcome >= 0 && outcome <= VM_MAX_RESULTS; }

constexpr bool vm_is_label_request(int outcome) {
    return outcome == VM_JUMP_TO_LABEL || outcome == VM_JUMP_TO_LABEL_AND_REPEAT;
}
