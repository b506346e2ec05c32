// Interning: the machine holds each text once, so strings are compared by address.
#pragma once

#include "vm/core/state.h"

#include <string_view>

vqString* vm_new_lstring(vqState* L, std::string_view text);

// `bucket_count` is a power of two.
void vm_string_table_resize(vqGlobalState& machine, size_t bucket_count);
