// Finding the name that a script's author gave to a value, for error messages.
#pragma once

#include "vm/core/state.h"

#include <optional>
#include <string_view>

struct vqValueName {
    std::string_view name;
    std::string_view kind; // "local", "global", "field" or "method"
};

// What a register holds at the record's current instruction.
std::optional<vqValueName> vm_object_name(const vqCallRecord& call, int source_register);

// Raises `error` with the register's name, or "??", and `suffix` as the error text.
[[noreturn]] void vm_type_error(vqState* L, std::optional<int> source_register, vqError error,
                                std::string_view suffix);
