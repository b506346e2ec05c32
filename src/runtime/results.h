// Handing values to the script: as a command's one result, or as fields of a table.
#pragma once

#include <span>
#include <string_view>

#include "base/object_id.h"
#include "vm/vm.h"

// The number, or the handle as a light userdata.
void rt_push_object_id(vqState* L, vqObjectId id);

// Each pushes its value and gives the result count: `return rt_return_number(L, width);`
inline int rt_return_number(vqState* L, double number) {
    vm_push_number(L, number);
    return 1;
}
int rt_return_string(vqState* L, std::string_view text);
int rt_return_id(vqState* L, vqObjectId id);

// The end of a creating command: the handle when the identifier was automatic, else no result.
int rt_return_new_id(vqState* L, vqObjectId id);

// Each stores into the table on top of the stack, which stays there.
void rt_table_set_id(vqState* L, const char* key, vqObjectId id);
void rt_table_set_string(vqState* L, const char* key, std::string_view text);
void rt_table_set_number(vqState* L, const char* key, double number);
void rt_table_set_int(vqState* L, const char* key, int32_t number);
void rt_table_set_numbers(vqState* L, const char* key, std::span<const double> list); // from 0
