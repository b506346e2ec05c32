// Interning: the machine holds each text once, so strings are compared by address.
#pragma once

#include "vm/core/state.h"

#include <string_view>

vqString* vm_new_lstring(vqState* L, std::string_view text);

void vm_string_table_resize(vqGlobalState& machine, size_t bucket_count);

// The collector's sweep of the strings: frees those that it did not reach, unmarks the rest, and
// fills the buckets anew with those as it goes. That is much quicker than finding each freed string
// in its chain, or than going over the rest a second time.
void vm_string_table_sweep(vqGlobalState& machine);
