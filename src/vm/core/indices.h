// From the indices of the stack interface to slots.
#pragma once

#include "vm/core/state.h"

vqValue* vm_pseudo_slot(vqState* L, int index);

// Null when the index names nothing.
inline vqValue* vm_slot_at(vqState* L, int index) {
    vqValue* base = L->cur_call->base;
    if (index > 0) [[likely]]
        return index <= L->top - base ? base + (index - 1) : nullptr;
    if (index <= VM_REGISTRY_INDEX)
        return vm_pseudo_slot(L, index);
    return index < 0 && -index <= L->top - base ? L->top + index : nullptr;
}

inline vqValue vm_value_at(vqState* L, int index) {
    const vqValue* slot = vm_slot_at(L, index);
    return slot != nullptr ? *slot : vqValue::nil();
}

// An empty frame gives nil.
inline vqValue vm_pop_value(vqState* L) {
    return L->top > L->cur_call->base ? *--L->top : vqValue::nil();
}

// Null for any other value.
inline vqClosure* vm_script_function_at(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    return value.is_function() && !value.as_function()->is_native() ? value.as_function() : nullptr;
}
