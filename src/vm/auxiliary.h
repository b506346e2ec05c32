// Services built on the stack interface alone: registering commands and constants, keeping
// callbacks alive, labels, and the registry.
//
// Names of commands, constants and labels are stored and looked up in lower case. Unless its
// comment says otherwise, an operation leaves the stack as it found it.
#pragma once

#include "vm/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Libraries

struct vqLibReg {
    std::string_view name;
    vqNativeFunction function;
    const vqQuickForm* quick = nullptr;
};

// Makes every command a global function.
void vm_open_library(vqState* L, std::span<const vqLibReg> commands);

// Puts the commands into the global table `name`, made if need be, which is left on the stack. Each
// gets copies of the topmost `upvalue_count` values, which are popped.
void vm_open_library(vqState* L, std::string_view name, std::span<const vqLibReg> commands,
                     int upvalue_count);

struct vqConstantValue {
    template <typename T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) constexpr vqConstantValue(T value)
        : number(static_cast<double>(value)) {}
    constexpr vqConstantValue(std::string_view value) : text(value) {}
    constexpr vqConstantValue(const char* value) : text(value) {}

    std::optional<std::string_view> text; // none for a number constant
    double number = 0;
};

// {"CENTER", -100000} or {"BITMAP_DEFAULT", ":::default_bitmap"}
struct vqConstantDef {
    std::string_view name;
    vqConstantValue value;
};

// They are kept in the registry's table "constants".
void vm_register_constants(vqState* L, std::span<const vqConstantDef> constants);
std::optional<vqConstantValue> vm_find_constant(vqState* L, std::string_view name);

// References keep a value, such as a callback, alive in the registry until it is released.

using vqRef = int32_t;
constexpr vqRef VM_NO_REF = -1;

vqRef vm_ref(vqState* L);                // pops the value; nil gives VM_NO_REF
void vm_push_ref(vqState* L, vqRef ref); // VM_NO_REF pushes nil
void vm_unref(vqState* L, vqRef ref);    // VM_NO_REF is ignored

// Labels are instruction indices in the main function, kept in the registry's table "labels".

void vm_add_label(vqState* L, std::string_view name, int32_t pc);
std::optional<int32_t> vm_find_label(vqState* L, std::string_view name);

// Appends {name, pc} to the registry's list "labelrefs" and gives its index there.
int32_t vm_add_label_ref(vqState* L, std::string_view name, int32_t pc);

// Says where the script goes, as by Gosub, when the running command returns VM_JUMP_TO_LABEL or
// VM_JUMP_TO_LABEL_AND_REPEAT. Only the main function can jump: a call from any other raises
// ERR_JUMP_IN_FUNCTION, and native callers see no results.
void vm_set_label_target(vqState* L, int32_t pc);

// The registry by key. A missing key gives 0, the empty text or null.

void vm_registry_set_number(vqState* L, std::string_view key, double number);
void vm_registry_set_string(vqState* L, std::string_view key, std::string_view text);
void vm_registry_set_pointer(vqState* L, std::string_view key, const void* pointer);
double vm_registry_get_number(vqState* L, std::string_view key);
std::optional<std::string> vm_registry_get_string(vqState* L, std::string_view key);
void* vm_registry_get_pointer(vqState* L, std::string_view key);

// The size of a table that keeps a count: its field "n" where that is missing or reads as a number
// that is not negative, and otherwise an entry in a weak table of sizes.

int32_t vm_table_get_size(vqState* L, int table);
void vm_table_set_size(vqState* L, int table, int32_t size);

// Metafields. Each pushes one value when it gives true, and none otherwise.

bool vm_get_metafield(vqState* L, int index, std::string_view event);
bool vm_call_meta(vqState* L, int index,
                  std::string_view event); // the field's result for the value
