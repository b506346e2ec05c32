// The stack interface: what lies inside tables and functions.
#include "vm/core/fields.h"
#include "vm/core/indices.h"
#include "vm/core/metamethods.h"
#include "vm/core/string_table.h"
#include "vm/core/table.h"
#include "vm/vm.h"

namespace {

vqTable* table_at(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    if (!value.is_table())
        vm_raise_not_a_table(L, std::nullopt);
    return value.as_table();
}

vqType push_field(vqState* L, vqValue object, vqValue key) {
    const vqValue field =
        vm_gettable_value(L, {object}, key, VM_MAX_REDIRECTIONS).value_or(vqValue::nil());
    vm_push_object(L, field);
    return field.type();
}

struct NamedUpvalue {
    std::string_view name;
    vqValue* location;
};

std::optional<NamedUpvalue> find_upvalue(vqValue function, int number) {
    if (!function.is_function() || number < 1)
        return std::nullopt;
    vqClosure* closure = function.as_function();
    if (closure->is_native()) {
        if (number > closure->upvalue_count)
            return std::nullopt;
        return NamedUpvalue{"", &closure->native_upvalues()[number - 1]};
    }
    const std::vector<vqString*>& names = closure->proto->upvalue_names;
    if (number > std::ssize(names))
        return std::nullopt;
    return NamedUpvalue{names[number - 1]->text(), closure->upvalues()[number - 1]->location};
}

} // namespace

void vm_get_table(vqState* L, int table) {
    const vqValue object = vm_value_at(L, table);
    push_field(L, object, vm_pop_value(L));
}

void vm_raw_get(vqState* L, int table) {
    const vqTable* source = table_at(L, table);
    vm_push_object(L, vm_table_get(source, vm_pop_value(L)));
}

void vm_raw_geti(vqState* L, int table, int32_t key) {
    vm_push_object(L, vm_table_get(table_at(L, table), vqValue::number(key)));
}

vqType vm_get_field(vqState* L, int table, std::string_view name) {
    return push_field(L, vm_value_at(L, table), vqValue(vm_new_lstring(L, name)));
}

void vm_set_table(vqState* L, int table) {
    vm_settable_value(L, {vm_value_at(L, table)}, vm_value_at(L, -2), vm_value_at(L, -1));
    vm_pop(L, 2);
}

void vm_raw_set(vqState* L, int table) {
    vm_table_set(L, table_at(L, table), vm_value_at(L, -2), vm_value_at(L, -1));
    vm_pop(L, 2);
}

void vm_raw_seti(vqState* L, int table, int32_t key) {
    vqTable* target = table_at(L, table);
    vm_table_set(L, target, vqValue::number(key), vm_pop_value(L));
}

void vm_set_field(vqState* L, int table, std::string_view name) {
    const vqValue key(vm_new_lstring(L, name));
    vm_settable_value(L, {vm_value_at(L, table)}, key, vm_value_at(L, -1));
    vm_pop(L);
}

int32_t vm_list_length(vqState* L, int table) { return vm_table_list_length(table_at(L, table)); }

void vm_list_move(vqState* L, int table, int32_t from, int32_t to, int32_t count) {
    vm_table_move_items(L, table_at(L, table), from, to, count);
}

bool vm_next(vqState* L, int table) {
    const vqTable* source = table_at(L, table);
    const std::optional<vqTableEntry> entry = vm_table_next(L, source, vm_pop_value(L));
    if (entry) {
        vm_push_object(L, entry->key);
        vm_push_object(L, entry->value);
    }
    return entry.has_value();
}

bool vm_get_metatable(vqState* L, int index) {
    vqTable** metatable = vm_metatable_slot(vm_value_at(L, index));
    if (metatable == nullptr || *metatable == L->global_state->default_meta)
        return false;
    vm_push_object(L, vqValue(*metatable));
    return true;
}

bool vm_set_metatable(vqState* L, int index) {
    vqTable** metatable = vm_metatable_slot(vm_value_at(L, index));
    if (metatable != nullptr)
        *metatable = vm_value_at(L, -1).is_nil() ? L->global_state->default_meta : table_at(L, -1);
    vm_pop(L);
    return metatable != nullptr;
}

void vm_get_function_globals(vqState* L, int function) {
    const vqClosure* closure = vm_script_function_at(L, function);
    vm_push_object(L, closure != nullptr ? vqValue(closure->globals) : L->globals);
}

bool vm_set_function_globals(vqState* L, int function) {
    vqClosure* closure = vm_script_function_at(L, function);
    if (closure != nullptr)
        closure->globals = table_at(L, -1);
    vm_pop(L);
    return closure != nullptr;
}

std::optional<std::string_view> vm_get_upvalue(vqState* L, int function, int number) {
    const std::optional<NamedUpvalue> upvalue = find_upvalue(vm_value_at(L, function), number);
    if (!upvalue)
        return std::nullopt;
    vm_push_object(L, *upvalue->location);
    return upvalue->name;
}

std::optional<std::string_view> vm_set_upvalue(vqState* L, int function, int number) {
    const std::optional<NamedUpvalue> upvalue = find_upvalue(vm_value_at(L, function), number);
    if (!upvalue)
        return std::nullopt;
    *upvalue->location = vm_pop_value(L);
    return upvalue->name;
}
