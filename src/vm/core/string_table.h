// Interning: the machine holds each text once, so strings are compared by address.
#pragma once

#include "vm/core/state.h"

#include <string_view>

vqString* vm_new_lstring(vqState* L, std::string_view text);

void vm_string_table_resize(vqGlobalState& machine, size_t bucket_count);

// Fills the buckets anew from the list of all strings. After a sweep this is much quicker than
// finding each freed string in its chain.
void vm_string_table_rebuild(vqGlobalState& machine);
