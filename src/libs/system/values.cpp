// The machine's own primitives, as commands: traversal, raw access, metatables, types, the
// collector.
#include "libs/data_type.h"
#include "libs/system/commands.h"
#include "runtime/command.h"
#include "scene/repaint.h"

namespace {

// A metatable with this field shows the field in its place and cannot be replaced.
constexpr std::string_view PROTECTION_FIELD = "__metatable";

// The first two of the three values that start a generic loop over argument 1.
void push_iterator(vqState* L, std::string_view global_name) {
    vm_push_string(L, global_name);
    vm_raw_get(L, VM_GLOBALS_INDEX);
    vm_push_value(L, 1);
}

vqDataType data_type_of(vqType type) {
    switch (type) {
    case VM_TYPE_NIL:
        return DATA_NIL;
    case VM_TYPE_LIGHT_USERDATA:
        return DATA_LIGHT_USERDATA;
    case VM_TYPE_NUMBER:
        return DATA_NUMBER;
    case VM_TYPE_STRING:
        return DATA_STRING;
    case VM_TYPE_TABLE:
        return DATA_TABLE;
    case VM_TYPE_FUNCTION:
        return DATA_FUNCTION;
    case VM_TYPE_USERDATA:
        return DATA_USERDATA;
    case VM_TYPE_THREAD:
        return DATA_THREAD;
    default:
        return DATA_UNKNOWN;
    }
}

} // namespace

// Pairs(table)
int cmd_pairs(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vm_check_table(L, 1);
    push_iterator(L, "nextitem");
    vm_push_nil(L);
    return 3;
}

// IPairs(table) starts a loop, and IPairs(table, index) is its step.
int cmd_ipairs(vqState* L) {
    const bool is_step = rt_check_arg_count(L, 1, 2) == 2;
    const int64_t index = int64_t{rt_opt_int_arg(L, 2, 0)} + 1;
    vm_check_table(L, 1);
    if (!is_step) {
        push_iterator(L, "ipairs");
        vm_push_number(L, -1);
        return 3;
    }
    vm_push_number(L, index);
    vm_push_number(L, index);
    vm_raw_get(L, 1);
    return vm_type(L, -1) == VM_TYPE_NIL ? 0 : 2;
}

// NextItem(table[, key])
int cmd_next_item(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    vm_check_table(L, 1);
    vm_set_top(L, 2);
    if (vm_next(L, 1))
        return 2;
    vm_push_nil(L);
    return 1;
}

// RawGet(table, key)
int cmd_raw_get(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    vm_check_table(L, 1);
    vm_raw_get(L, 1);
    return 1;
}

// RawSet(table, key, value)
int cmd_raw_set(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    vm_check_table(L, 1);
    vm_raw_set(L, 1);
    return 1;
}

// RawEqual(a, b)
int cmd_raw_equal(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    return rt_return_number(L, vm_raw_equal(L, 1, 2));
}

// GetMetaTable(value)
int cmd_get_meta_table(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    if (!vm_get_metafield(L, 1, PROTECTION_FIELD) && !vm_get_metatable(L, 1))
        vm_push_nil(L);
    return 1;
}

// SetMetaTable(table, metatable)
int cmd_set_meta_table(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    vm_check_table(L, 1);
    if (vm_type(L, 2) != VM_TYPE_TABLE && vm_type(L, 2) != VM_TYPE_NIL)
        return ERR_TABLE_OR_NIL_EXPECTED;
    if (vm_get_metafield(L, 1, PROTECTION_FIELD))
        return ERR_PROTECTED_METATABLE;
    vm_set_metatable(L, 1);
    return 1;
}

// IIf(condition, if_true, if_false)
int cmd_iif(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqType type = vm_type(L, 1);
    if (type != VM_TYPE_NUMBER && type != VM_TYPE_STRING && type != VM_TYPE_NIL)
        return ERR_WRONG_DATA_TYPE;
    // As in a condition, a string that begins with a NUL counts as empty.
    const bool holds =
        type == VM_TYPE_STRING ? *vm_check_string(L, 1).data() != 0 : vm_to_number(L, 1) != 0;
    vm_push_value(L, holds ? 2 : 3);
    return 1;
}

// GetType(value)
int cmd_get_type(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, data_type_of(vm_type(L, 1)));
}

// GetConstant("#NAME")
int cmd_get_constant(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqNamedConstant constant = VQ_TRY(rt_parse_constant_name(L, vm_check_string(L, 1)));
    if (const auto* text = std::get_if<std::string>(&constant.value))
        return rt_return_string(L, *text);
    return rt_return_number(L, std::get<double>(constant.value));
}

// CollectGarbage([threshold_in_kilobytes])
int cmd_collect_garbage(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    vm_set_gc_threshold(L, rt_opt_int_arg(L, 1, 0));
    objects_collect_garbage();
    return 0;
}

// GCInfo()
int cmd_gc_info(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vm_push_number(L, vm_get_gc_count(L));
    vm_push_number(L, vm_get_gc_threshold(L));
    return 2;
}
