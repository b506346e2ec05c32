/*
 * Makes closures and upvalues as objects on the machine's list of all objects. An upvalue is read
 * through its location, which is a stack slot while open and its own value once closed.
 */
#include "vm/core/function.h"

namespace {

vqClosure* new_closure(vqState* L, uint8_t upvalue_count) {
    vqGlobalState& machine = *L->global_state;
    vqClosure* closure =
        vm_new_object<vqClosure>(machine, machine.all_objects, upvalue_count * sizeof(vqValue));
    closure->upvalue_count = upvalue_count;
    return closure;
}

} // namespace

vqClosure* vm_new_script_closure(vqState* L, vqProto* proto, vqTable* globals) {
    vqClosure* closure = new_closure(L, proto->upvalue_count);
    closure->proto = proto;
    closure->globals = globals;
    closure->register_count = proto->register_count;
    // Points into the proto's ops, so these must be decoded before and stay in place; a vararg
    // function gets null.
    closure->entry = proto->is_vararg ? nullptr : proto->ops.data();
    return closure;
}

vqClosure* vm_new_cclosure(vqState* L, vqNativeFunction function, uint8_t upvalue_count) {
    vqClosure* closure = new_closure(L, upvalue_count);
    closure->native = function;
    return closure;
}

vqUpVal* vm_new_closed_upvalue(vqState* L) {
    vqGlobalState& machine = *L->global_state;
    vqUpVal* upvalue = vm_new_object<vqUpVal>(machine, machine.all_objects);
    upvalue->value = vqValue::nil();
    upvalue->location = &upvalue->value;
    return upvalue;
}

vqUpVal* vm_find_upvalue(vqState* L, vqValue* slot) {
    vqUpVal** link = &L->open_upvals;
    // The list runs from the highest slot down, so the search stops where a new upvalue belongs.
    while (*link != nullptr && (*link)->location > slot)
        link = &(*link)->next_open;
    if (*link != nullptr && (*link)->location == slot)
        return *link;

    vqUpVal* upvalue = vm_new_closed_upvalue(L);
    upvalue->location = slot;
    // While open, this holds the state; vm_close_upvalues overwrites it with the variable.
    upvalue->value = vqValue(L);
    upvalue->next_open = *link;
    return *link = upvalue;
}

// Relies on locals sorted by first_pc. At pc 5, with ranges 0 to 9, 1 to 4 and 3 to 8, number 2 is
// the third: the second has ended and isn't counted.
vqString* vm_local_name(const vqProto& proto, int number, int pc) {
    for (const vqLocalVariable& local : proto.locals) {
        if (local.first_pc > pc)
            break;
        if (pc < local.end_pc && --number == 0)
            return local.name;
    }
    return nullptr;
}
