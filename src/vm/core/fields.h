// Reading and writing fields, through "__index" and "__newindex".
#pragma once

#include "vm/core/state.h"

#include <optional>

// The value that a script indexes, and the register that it came from, to name it in an error.
struct vqIndexed {
    vqValue value;
    std::optional<int> source_register;
};

// How many metatables may pass a read on. Instructions get one more than native code.
constexpr int VM_MAX_REDIRECTIONS = 100;

// None when the chain ends in a table that lacks both the key and "__index". A nil that an
// "__index" function returns is a value like any other.
std::optional<vqValue> vm_gettable_value(vqState* L, vqIndexed object, vqValue key,
                                         int max_redirections);

void vm_settable_value(vqState* L, vqIndexed object, vqValue key, vqValue value);

[[noreturn]] void vm_raise_not_a_table(vqState* L, std::optional<int> source_register);
