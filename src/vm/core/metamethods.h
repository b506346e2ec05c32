// Finding and calling what a metatable defines.
//
// Tables and userdata always have a metatable, at least the default one; other values have none.
// A metatable remembers which of the commonest events it lacks, until a string key is next stored
// in it, so that ordinary tables pay one bit test for the possibility.
#pragma once

#include "vm/core/state.h"

#include <optional>

void vm_init_event_names(vqState* L);

// For the events up to vqMetaEvent::Eq. False may only mean that nobody has looked yet.
inline bool vm_surely_lacks(const vqTable* metatable, vqMetaEvent event) {
    return metatable->absent_events >> static_cast<int>(event) & 1;
}

vqValue vm_search_metatable(const vqGlobalState& machine, vqTable* metatable, vqMetaEvent event);

// For the events up to vqMetaEvent::Eq. Nil when there is none.
inline vqValue vm_get_table_metamethod(const vqGlobalState& machine, vqTable* metatable,
                                       vqMetaEvent event) {
    return vm_surely_lacks(metatable, event) ? vqValue::nil()
                                             : vm_search_metatable(machine, metatable, event);
}

// Where a table or userdata keeps its metatable; null for any other value.
vqTable** vm_metatable_slot(vqValue value);

vqValue vm_get_metamethod(vqState* L, vqValue value, vqMetaEvent event); // nil when there is none

vqValue vm_call_metamethod(vqState* L, vqValue function, vqValue left, vqValue right);

// Calls the metamethod of `left`, or else that of `right`. None when that is no function.
std::optional<vqValue> vm_call_binary_metamethod(vqState* L, vqValue left, vqValue right,
                                                 vqMetaEvent event);

// The verdict of a comparing metamethod that both operands share, if they do.
std::optional<bool> vm_call_order_metamethod(vqState* L, vqValue left, vqValue right,
                                             vqMetaEvent event);
