// The names that every part of the machine's interface uses.
#pragma once

#include <string_view>

struct vqState;

// A command handler. It returns how many of the topmost values are its results (at most
// VM_MAX_RESULTS), a label request (see vm_set_label_target), or an error code. When it throws
// std::bad_alloc or std::length_error, that counts as returning ERR_OUT_OF_MEMORY.
using vqNativeFunction = int (*)(vqState*);

// What a command that computes a number from one number, or from one text, may give besides its
// handler: a script's call with just such an argument is then answered at once, without entering
// the command. The handler must give the same number for it. At most one of the two is set.
struct vqQuickForm {
    double (*of_number)(double) = nullptr;
    double (*of_text)(std::string_view) = nullptr;
};

constexpr int VM_MAX_RESULTS = 999;
constexpr int VM_JUMP_TO_LABEL = -1;            // the label's Return resumes after the call
constexpr int VM_JUMP_TO_LABEL_AND_REPEAT = -2; // the label's Return makes the call again

// Scripts and chunks see these numbers.
enum vqType : int {
    VM_TYPE_NONE = -1,
    VM_TYPE_NIL = 0,
    VM_TYPE_BOOLEAN = 1,
    VM_TYPE_LIGHT_USERDATA = 2,
    VM_TYPE_NUMBER = 3,
    VM_TYPE_STRING = 4,
    VM_TYPE_TABLE = 5,
    VM_TYPE_FUNCTION = 6,
    VM_TYPE_USERDATA = 7,
    VM_TYPE_THREAD = 8,
};

enum class vqCase { Ignore, Respect };

constexpr int VM_MULTRET = -1; // as a result count: keep all

constexpr int VM_REGISTRY_INDEX = -10000;
constexpr int VM_GLOBALS_INDEX = -10001;

// Upvalue `number`, counted from 1, of the running native closure.
constexpr int vm_upvalue_index(int number) { return VM_GLOBALS_INDEX - number; }
