/*
 * Follows a chain of handlers to read or write a field: each round looks at one object and ends in
 * a result, a call of a function handler, or a step to the handler as the next object. Reads try
 * the table's own field before they ask for a handler, while writes fetch the handler first. A
 * chain that outlasts its limit raises an error.
 */
#include "vm/core/fields.h"

#include "vm/core/calls.h"
#include "vm/core/metamethods.h"
#include "vm/core/naming.h"
#include "vm/core/table.h"

namespace {

// Nil only for a table: any other value cannot be indexed without the metamethod.
vqValue handler_of(vqState* L, vqIndexed object, vqMetaEvent event) {
    if (object.value.is_table())
        return vm_get_table_metamethod(*L->global_state, object.value.as_table()->metatable, event);
    const vqValue handler = vm_get_metamethod(L, object.value, event);
    if (handler.is_nil())
        vm_raise_not_a_table(L, object.source_register);
    return handler;
}

vqValue own_field(vqValue object, vqValue key) {
    return object.is_table() ? vm_table_get(object.as_table(), key) : vqValue::nil();
}

} // namespace

std::optional<vqValue> vm_gettable_value(vqState* L, vqIndexed object, vqValue key,
                                         int max_redirections) {
    // The bound is inclusive: a limit of 0 still looks at one object and may call its function
    // handler.
    for (int redirections = 0; redirections <= max_redirections; ++redirections) {
        if (const vqValue field = own_field(object.value, key); !field.is_nil())
            return field;
        const vqValue handler = handler_of(L, object, vqMetaEvent::Index);
        if (handler.is_nil())
            return std::nullopt;
        if (handler.is_function())
            return vm_call_metamethod(L, handler, object.value, key);
        // The handler came from no register, so the new object carries none into an error.
        object = {handler};
    }
    vm_raise_error(L, error_with_text(ERR_LIMIT_REACHED, "#1"));
}

void vm_settable_value(vqState* L, vqIndexed object, vqValue key, vqValue value) {
    for (int redirections = 0; redirections <= VM_MAX_REDIRECTIONS; ++redirections) {
        const vqValue handler = handler_of(L, object, vqMetaEvent::NewIndex);
        // Either condition proves a table: handler_of raises for other values without a handler,
        // and own_field gives nil for them.
        if (handler.is_nil() || !own_field(object.value, key).is_nil())
            return vm_table_set(L, object.value.as_table(), key, value);
        if (handler.is_function())
            return vm_call_with(L, {handler, object.value, key, value}, 0);
        object = {handler};
    }
    vm_raise_error(L, error_with_text(ERR_LIMIT_REACHED, "#2"));
}

void vm_raise_not_a_table(vqState* L, std::optional<int> source_register) {
    vm_type_error(L, source_register, ERR_TABLE_NOT_FOUND, "{}");
}
