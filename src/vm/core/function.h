// Closures and the variables that they share.
#pragma once

#include "vm/core/state.h"

// The caller sets the upvalues.
vqClosure* vm_new_script_closure(vqState* L, vqProto* proto, vqTable* globals);
vqClosure* vm_new_cclosure(vqState* L, vqNativeFunction function, uint8_t upvalue_count);

vqUpVal* vm_new_closed_upvalue(vqState* L); // holding nil

// The one open upvalue of a stack slot, made if need be.
vqUpVal* vm_find_upvalue(vqState* L, vqValue* slot);

// Takes the variables at and above `level` off the stack and into their upvalues.
inline void vm_close_upvalues(vqState* L, const vqValue* level) {
    while (L->open_upvals != nullptr && L->open_upvals->location >= level) {
        vqUpVal* upvalue = L->open_upvals;
        upvalue->value = *upvalue->location;
        upvalue->location = &upvalue->value;
        L->open_upvals = upvalue->next_open;
    }
}

// The name of local `number`, counted from 1, among those active at `pc`; or null.
vqString* vm_local_name(const vqProto& proto, int number, int pc);
