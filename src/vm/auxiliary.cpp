#include "vm/auxiliary.h"

#include "base/numbers.h"
#include "base/text.h"
#include "vm/vm.h"

#include <algorithm>

namespace {

// The registry's numbered entries. Released references are chained through their own entries.
constexpr int32_t FIRST_FREE_REF = 1;
constexpr int32_t SIZE_TABLE = 2;
constexpr vqRef LOWEST_REF = 3;

constexpr std::string_view COUNT_FIELD = "n";

// Pushes the table in a field, making it if need be.
void push_subtable(vqState* L, int parent, std::string_view name) {
    if (vm_get_field(L, parent, name) != VM_TYPE_NIL)
        return;
    vm_pop(L);
    vm_new_table(L);
    vm_push_value(L, -1);
    vm_set_field(L, parent, name);
}

// Pushes an entry of one of the registry's tables, or nil.
vqType push_registered(vqState* L, std::string_view table, std::string_view name) {
    if (vm_get_field(L, VM_REGISTRY_INDEX, table) == VM_TYPE_NIL)
        return VM_TYPE_NIL;
    const vqType type = vm_get_field(L, -1, rt_str_lower(name));
    vm_remove(L, -2);
    return type;
}

double pop_number(vqState* L) {
    const double number = vm_to_number(L, -1);
    vm_pop(L);
    return number;
}

void set_number_field(vqState* L, std::string_view name, double number) {
    vm_push_number(L, number);
    vm_set_field(L, -2, name);
}

// The topmost `upvalue_count` values are the upvalues.
void store_commands(vqState* L, int table, std::span<const vqLibReg> commands, int upvalue_count) {
    for (const vqLibReg& command : commands) {
        for (int i = 0; i < upvalue_count; ++i)
            vm_push_value(L, -upvalue_count);
        vm_push_cclosure(L, command.function, upvalue_count, command.quick);
        vm_set_field(L, table, rt_str_lower(command.name));
    }
}

void push_size_table(vqState* L) {
    vm_raw_geti(L, VM_REGISTRY_INDEX, SIZE_TABLE);
    if (vm_type(L, -1) != VM_TYPE_NIL)
        return;
    vm_pop(L);
    vm_new_table(L);
    vm_push_string(L, "k");
    vm_set_field(L, -2, "__mode");
    vm_push_value(L, -1);
    vm_set_metatable(L, -2);
    vm_push_value(L, -1);
    vm_raw_seti(L, VM_REGISTRY_INDEX, SIZE_TABLE);
}

// Pops a key, and gives the size that `table` holds under it, if it is one.
std::optional<int32_t> pop_size_under_key(vqState* L, int table) {
    vm_raw_get(L, table);
    const bool is_number = vm_is_number(L, -1);
    const int32_t size = to_int32(pop_number(L));
    return is_number && size >= 0 ? std::optional(size) : std::nullopt;
}

std::optional<int32_t> own_size(vqState* L, int table) {
    vm_push_string(L, COUNT_FIELD);
    return pop_size_under_key(L, table);
}

int32_t count_items(vqState* L, int table) {
    for (int32_t count = 0;; ++count) {
        vm_raw_geti(L, table, count + 1);
        const bool is_end = vm_type(L, -1) == VM_TYPE_NIL;
        vm_pop(L);
        if (is_end)
            return count;
    }
}

} // namespace

void vm_open_library(vqState* L, std::span<const vqLibReg> commands) {
    store_commands(L, VM_GLOBALS_INDEX, commands, 0);
}

void vm_open_library(vqState* L, std::string_view name, std::span<const vqLibReg> commands,
                     int upvalue_count) {
    const int table = vm_get_top(L) - upvalue_count + 1;
    push_subtable(L, VM_GLOBALS_INDEX, name);
    vm_insert(L, table);
    store_commands(L, table, commands, upvalue_count);
    vm_pop(L, upvalue_count);
}

void vm_register_constants(vqState* L, std::span<const vqConstantDef> constants) {
    push_subtable(L, VM_REGISTRY_INDEX, "constants");
    for (const auto& [name, value] : constants) {
        if (value.text)
            vm_push_string(L, *value.text);
        else
            vm_push_number(L, value.number);
        vm_set_field(L, -2, rt_str_lower(name));
    }
    vm_pop(L);
}

std::optional<vqConstantValue> vm_find_constant(vqState* L, std::string_view name) {
    std::optional<vqConstantValue> constant;
    if (const vqType type = push_registered(L, "constants", name); type == VM_TYPE_STRING)
        constant.emplace(*vm_to_string(L, -1));
    else if (type != VM_TYPE_NIL)
        constant.emplace(vm_to_number(L, -1));
    vm_pop(L);
    return constant;
}

vqRef vm_ref(vqState* L) {
    if (vm_type(L, -1) == VM_TYPE_NIL) {
        vm_pop(L);
        return VM_NO_REF;
    }
    vm_raw_geti(L, VM_REGISTRY_INDEX, FIRST_FREE_REF);
    vqRef ref = to_int32(pop_number(L));
    if (ref != 0) {
        vm_raw_geti(L, VM_REGISTRY_INDEX, ref);
        vm_raw_seti(L, VM_REGISTRY_INDEX, FIRST_FREE_REF);
    } else {
        ref = std::max(vm_table_get_size(L, VM_REGISTRY_INDEX) + 1, LOWEST_REF);
        vm_table_set_size(L, VM_REGISTRY_INDEX, ref);
    }
    vm_raw_seti(L, VM_REGISTRY_INDEX, ref);
    return ref;
}

void vm_push_ref(vqState* L, vqRef ref) { vm_raw_geti(L, VM_REGISTRY_INDEX, ref); }

void vm_unref(vqState* L, vqRef ref) {
    if (ref < LOWEST_REF)
        return;
    vm_raw_geti(L, VM_REGISTRY_INDEX, FIRST_FREE_REF);
    vm_raw_seti(L, VM_REGISTRY_INDEX, ref);
    vm_push_number(L, ref);
    vm_raw_seti(L, VM_REGISTRY_INDEX, FIRST_FREE_REF);
}

void vm_add_label(vqState* L, std::string_view name, int32_t pc) {
    push_subtable(L, VM_REGISTRY_INDEX, "labels");
    set_number_field(L, rt_str_lower(name), pc);
    vm_pop(L);
}

std::optional<int32_t> vm_find_label(vqState* L, std::string_view name) {
    const bool found = push_registered(L, "labels", name) == VM_TYPE_NUMBER;
    const int32_t pc = to_int32(pop_number(L));
    return found ? std::optional(pc) : std::nullopt;
}

int32_t vm_add_label_ref(vqState* L, std::string_view name, int32_t pc) {
    push_subtable(L, VM_REGISTRY_INDEX, "labelrefs");
    vm_get_field(L, -1, COUNT_FIELD);
    const int32_t index = to_int32(pop_number(L));
    vm_new_table(L);
    vm_push_string(L, rt_str_lower(name));
    vm_set_field(L, -2, "name");
    set_number_field(L, "pc", pc);
    vm_raw_seti(L, -2, index);
    set_number_field(L, COUNT_FIELD, index + 1);
    vm_pop(L);
    return index;
}

void vm_registry_set_number(vqState* L, std::string_view key, double number) {
    vm_push_number(L, number);
    vm_set_field(L, VM_REGISTRY_INDEX, key);
}

void vm_registry_set_string(vqState* L, std::string_view key, std::string_view text) {
    vm_push_string(L, text);
    vm_set_field(L, VM_REGISTRY_INDEX, key);
}

void vm_registry_set_pointer(vqState* L, std::string_view key, const void* pointer) {
    vm_push_pointer(L, pointer);
    vm_set_field(L, VM_REGISTRY_INDEX, key);
}

double vm_registry_get_number(vqState* L, std::string_view key) {
    vm_get_field(L, VM_REGISTRY_INDEX, key);
    return pop_number(L);
}

std::optional<std::string> vm_registry_get_string(vqState* L, std::string_view key) {
    vm_get_field(L, VM_REGISTRY_INDEX, key);
    std::optional<std::string> text(vm_to_string(L, -1));
    vm_pop(L);
    return text;
}

void* vm_registry_get_pointer(vqState* L, std::string_view key) {
    vm_get_field(L, VM_REGISTRY_INDEX, key);
    void* pointer = vm_to_userdata(L, -1);
    vm_pop(L);
    return pointer;
}

int32_t vm_table_get_size(vqState* L, int table) {
    table = vm_absolute_index(L, table);
    if (const std::optional<int32_t> size = own_size(L, table))
        return *size;
    push_size_table(L);
    vm_push_value(L, table);
    const std::optional<int32_t> size = pop_size_under_key(L, -2);
    vm_pop(L);
    return size ? *size : count_items(L, table);
}

void vm_table_set_size(vqState* L, int table, int32_t size) {
    table = vm_absolute_index(L, table);
    if (own_size(L, table)) {
        vm_push_value(L, table);
        vm_push_string(L, COUNT_FIELD);
    } else {
        push_size_table(L);
        vm_push_value(L, table);
    }
    vm_push_number(L, size);
    vm_raw_set(L, -3);
    vm_pop(L);
}

bool vm_get_metafield(vqState* L, int index, std::string_view event) {
    if (!vm_get_metatable(L, index))
        return false;
    vm_push_string(L, event);
    vm_raw_get(L, -2);
    vm_remove(L, -2);
    if (vm_type(L, -1) != VM_TYPE_NIL)
        return true;
    vm_pop(L);
    return false;
}

bool vm_call_meta(vqState* L, int index, std::string_view event) {
    index = vm_absolute_index(L, index);
    if (!vm_get_metafield(L, index, event))
        return false;
    vm_push_value(L, index);
    static_cast<void>(vm_call(L, 1, 1)); // a command that fails leaves nil
    return true;
}
