/*
 * Keeps a name for each event in the global state, then handles an event on a value by looking
 * that name up in the value's metatable and calling what it finds. vm_init_event_names has to run
 * before any search, because searches read the stored names. An empty optional means that no
 * usable handler was found, which differs from a handler that ran and gave nil or false.
 */
#include "vm/core/metamethods.h"

#include "vm/core/calls.h"
#include "vm/core/string_table.h"
#include "vm/core/table.h"

void vm_init_event_names(vqState* L) {
    // The order must follow vqMetaEvent, whose values index the stored names.
    constexpr std::array<std::string_view, VM_EVENT_COUNT> NAMES = {
        "__index", "__newindex", "__gc",  "__mode", "__eq",  "__add",    "__sub",  "__mul",
        "__div",   "__divint",   "__mod", "__lsh",  "__rsh", "__or",     "__and",  "__xor",
        "__pow",   "__unm",      "__not", "__lt",   "__le",  "__concat", "__call",
    };
    for (size_t event = 0; event < VM_EVENT_COUNT; ++event)
        L->global_state->event_names[event] = vm_new_lstring(L, NAMES[event]);
}

vqValue vm_search_metatable(const vqGlobalState& machine, vqTable* metatable, vqMetaEvent event) {
    const auto number = static_cast<size_t>(event);
    const vqNode* node = vm_table_find_string(metatable, vqValue(machine.event_names[number]));
    const vqValue handler = node != nullptr ? node->value : vqValue::nil();
    // Only events up to Eq have a bit. A miss for index 4, "__eq", sets the bit worth 16, and
    // vm_surely_lacks then spares the next search.
    if (handler.is_nil() && event <= vqMetaEvent::Eq)
        metatable->absent_events |= 1 << number;
    return handler;
}

vqTable** vm_metatable_slot(vqValue value) {
    if (value.is_table())
        return &value.as_table()->metatable;
    return value.is_userdata() ? &value.as_userdata()->metatable : nullptr;
}

// Doesn't test absent_events, since it also serves events after Eq, which have no bit there.
vqValue vm_get_metamethod(vqState* L, vqValue value, vqMetaEvent event) {
    vqTable** metatable = vm_metatable_slot(value);
    return metatable != nullptr ? vm_search_metatable(*L->global_state, *metatable, event)
                                : vqValue::nil();
}

vqValue vm_call_metamethod(vqState* L, vqValue function, vqValue left, vqValue right) {
    vm_call_with(L, {function, left, right}, 1);
    // Takes the single result requested above off the stack again.
    return *--L->top;
}

std::optional<vqValue> vm_call_binary_metamethod(vqState* L, vqValue left, vqValue right,
                                                 vqMetaEvent event) {
    vqValue handler = vm_get_metamethod(L, left, event);
    if (handler.is_nil())
        handler = vm_get_metamethod(L, right, event);
    // The right operand is asked only when the left has nil: a left handler that is no function
    // ends the search here.
    if (!handler.is_function())
        return std::nullopt;
    return vm_call_metamethod(L, handler, left, right);
}

std::optional<bool> vm_call_order_metamethod(vqState* L, vqValue left, vqValue right,
                                             vqMetaEvent event) {
    const vqValue handler = vm_get_metamethod(L, left, event);
    // A nil on the right fails too, as the left handler is known not to be nil by then.
    if (handler.is_nil() || !vm_object_raw_equal(handler, vm_get_metamethod(L, right, event)))
        return std::nullopt;

    // Unlike in a condition, only nil and 0 are false here.
    const vqValue verdict = vm_call_metamethod(L, handler, left, right);
    return !verdict.is_nil() && verdict.as_number() != 0;
}
