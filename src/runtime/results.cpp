/*
 * Pushes values for the script, either as a command's result together with the result count, or
 * into a table. The table setters push the value first, which is why they then address the table
 * at -2.
 */
#include "runtime/results.h"

void rt_push_object_id(vqState* L, vqObjectId id) {
    if (id.is_automatic())
        vm_push_pointer(L, reinterpret_cast<const void*>(static_cast<uintptr_t>(id.handle)));
    else
        vm_push_number(L, id.number);
}

int rt_return_string(vqState* L, std::string_view text) {
    vm_push_string(L, text);
    return 1;
}

int rt_return_id(vqState* L, vqObjectId id) {
    rt_push_object_id(L, id);
    return 1;
}

// A script that chose the number knows it already, so nothing is pushed and the count is 0.
int rt_return_new_id(vqState* L, vqObjectId id) {
    return id.is_automatic() ? rt_return_id(L, id) : 0;
}

void rt_table_set_id(vqState* L, const char* key, vqObjectId id) {
    rt_push_object_id(L, id);
    vm_set_field(L, -2, key);
}

void rt_table_set_string(vqState* L, const char* key, std::string_view text) {
    vm_push_string(L, text);
    vm_set_field(L, -2, key);
}

void rt_table_set_number(vqState* L, const char* key, double number) {
    vm_push_number(L, number);
    vm_set_field(L, -2, key);
}

void rt_table_set_int(vqState* L, const char* key, int32_t number) {
    rt_table_set_number(L, key, number);
}

void rt_table_set_numbers(vqState* L, const char* key, std::span<const double> list) {
    vm_new_table(L);
    // The list {5, 7} becomes [0] = 5 and [1] = 7.
    for (int32_t index = 0; const double number : list) {
        vm_push_number(L, number);
        vm_raw_seti(L, -2, index++);
    }
    vm_set_field(L, -2, key);
}
