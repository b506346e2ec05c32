// The virtual machine, as native code sees it.
//
// Native code never holds a script value. It works on the value stack of the running call and names
// values by index: 1..n are the frame's values (a command's arguments), -1 is the topmost, and
// three kinds of pseudo-index reach the registry, the globals and a native closure's upvalues. An
// index that names nothing has the type VM_TYPE_NONE and otherwise reads as nil. The stack grows
// by itself, so a push is always safe.
//
// A text handed out is followed by a NUL, and lives as long as its string is reachable from the
// stack or from a table. Whatever creates an object may run the collector first.
//
// An operation that fails raises: it unwinds, running destructors, to the innermost protected call.
#pragma once

#include "base/bytes.h"
#include "base/error.h"
#include "vm/arguments.h"
#include "vm/auxiliary.h"
#include "vm/core/state.h"
#include "vm/debug.h"
#include "vm/types.h"

#include <cstdarg>
#include <functional>
#include <optional>
#include <string_view>

// The machine

vqState* vm_open();        // the main thread, or null when memory runs out
void vm_close(vqState* L); // runs the pending finalisers and frees the whole machine

// Sets what is called before an error outside every protected call ends the process.
vqNativeFunction vm_at_panic(vqState* L, vqNativeFunction panic);

// The collector, in kilobytes. Setting a threshold that is reached already, such as 0, collects at
// once; a negative one or one of 4 GB switches automatic collection off.
int32_t vm_get_gc_count(vqState* L);
int32_t vm_get_gc_threshold(vqState* L);
void vm_set_gc_threshold(vqState* L, int32_t kilobytes);

// The stack

int vm_get_top(vqState* L);
void vm_set_top(vqState* L, int index); // pads with nil
void vm_pop(vqState* L, int count = 1);
int vm_absolute_index(vqState* L, int index); // one that later pushes do not shift
void vm_push_value(vqState* L, int index);
void vm_remove(vqState* L, int index);
void vm_insert(vqState* L, int index);      // moves the top value to `index`
void vm_replace(vqState* L, int index);     // pops the top value into `index`
bool vm_check_stack(vqState* L, int count); // false when the frame would exceed 2048 values
void vm_xmove(vqState* from, vqState* to, int count);

// Pushing. Scripts know truth as the numbers 1 and 0, so commands push those and no booleans. A
// number, the commonest result, is pushed inline.

void vm_push_nil(vqState* L);
inline void vm_push_number(vqState* L, double number) {
    vm_push_object(L, vqValue::number(number));
}
void vm_push_boolean(vqState* L, bool truth);
void vm_push_pointer(vqState* L, const void* pointer);  // a light userdata: 48 bits, never followed
void vm_push_string(vqState* L, std::string_view text); // may hold NUL bytes
void vm_push_cclosure(vqState* L, vqNativeFunction function, int upvalue_count = 0, // pops them
                      const vqQuickForm* quick = nullptr);
int vm_push_upvalues(vqState* L); // those of the running native closure; returns how many
void vm_new_table(vqState* L);
void* vm_new_userdata(vqState* L, size_t size);
vqState* vm_new_thread(vqState* L);
void vm_concat(vqState* L, int count); // replaces the top values by their concatenation

// Knows only %s, %d, %f, %c and %%, and writes numbers as scripts do.
std::string_view vm_push_fstring(vqState* L, const char* format, ...);
std::string_view vm_push_vfstring(vqState* L, const char* format, va_list arguments);

// Queries. These never fail.

vqType vm_type(vqState* L, int index);
std::string_view vm_typename(vqType type);
bool vm_is_number(vqState* L, int index); // a number, a string that reads as one, or nil
bool vm_is_string(vqState* L, int index); // a string or a number, but not nil
bool vm_is_cfunction(vqState* L, int index);
bool vm_is_userdata(vqState* L, int index); // light or full

double vm_to_number(vqState* L, int index); // 0 for whatever is no number
bool vm_to_boolean(vqState* L, int index);  // true for 0 and "", unlike a script's conditions

// A number or nil is replaced, in its slot, by its text; beware of that on a key during vm_next.
std::optional<std::string_view> vm_to_string(vqState* L, int index);
size_t vm_strlen(vqState* L, int index); // converts in the same way

vqNativeFunction vm_to_cfunction(vqState* L, int index);
void* vm_to_userdata(vqState* L, int index); // a light one's pointer, a full one's payload, or null
vqState* vm_to_thread(vqState* L, int index);
const void* vm_to_pointer(vqState* L, int index); // identity of a table, function, thread, userdata

// Comparing. False when an index names nothing.

bool vm_raw_equal(vqState* L, int left, int right);
bool vm_equal(vqState* L, int left, int right); // the same type, and equal as scripts see it
bool vm_less_than(vqState* L, int left, int right, vqCase letter_case);

// Tables. A missing field reads as nil, a nil key means the key 0, and the raw operations pass over
// metamethods.

void vm_get_table(vqState* L, int table); // replaces the key on top by its value
void vm_raw_get(vqState* L, int table);
void vm_raw_geti(vqState* L, int table, int32_t key);              // pushes the value
vqType vm_get_field(vqState* L, int table, std::string_view name); // pushes it and tells its type

void vm_set_table(vqState* L, int table); // pops the value and, below it, the key
void vm_raw_set(vqState* L, int table);
void vm_raw_seti(vqState* L, int table, int32_t key);            // pops the value
void vm_set_field(vqState* L, int table, std::string_view name); // pops the value

// Replaces the key on top (nil to begin) by the next key and its value, or pops it at the end.
bool vm_next(vqState* L, int table);

// A list is a table's items under the keys 0, 1, 2 and so on, up to the first nil. Both are raw.
int32_t vm_list_length(vqState* L, int table);

// Copies `count` items, which are not nil, to other keys. The two ranges may overlap.
void vm_list_move(vqState* L, int table, int32_t from, int32_t to, int32_t count);

bool vm_get_metatable(vqState* L, int index); // pushes it, unless there is only the default one
bool vm_set_metatable(vqState* L, int index); // pops a table, or nil for the default one

// Functions

void vm_get_function_globals(vqState* L, int function);
bool vm_set_function_globals(vqState* L, int function); // pops a table

// Push or pop upvalue `number`, counted from 1, and give its name. No name: nothing was moved.
std::optional<std::string_view> vm_get_upvalue(vqState* L, int function, int number);
std::optional<std::string_view> vm_set_upvalue(vqState* L, int function, int number);

// Calls. The function lies below its arguments, and all are replaced by `result_count` results.

// Gives the code that a native function returned when it was the one called. Raised errors pass.
vqError vm_call(vqState* L, int argument_count, int result_count);

// Gives the code of a raised error, and then leaves neither function, arguments nor results.
// A code that a directly called native function returns is not reported.
vqError vm_pcall(vqState* L, int argument_count, int result_count);

// Calls `function` protected, with `data` as its one argument and no results.
vqError vm_cpcall(vqState* L, vqNativeFunction function, void* data);

// Runs `step` protected, in the current frame. After an error the stack is no higher than before.
vqError vm_run_protected(vqState* L, const std::function<void()>& step);

// Unwinds to the innermost protected call without recording a line or naming a function. Outside
// every protected call the process ends with status 20.
[[noreturn]] void vm_throw(vqState* L, vqError error);

// Chunks

// Reads and verifies a precompiled chunk of either byte order, and pushes its main function.
vqError vm_load(vqState* L, vqByteView chunk);

// The little-endian chunk of a script function; ERR_NOT_A_USER_FUNCTION for any other value.
vqResult<vqBytes> vm_dump(vqState* L, int function);

// Numbers and text, by the scripts' rules

// Decimal, or hexadecimal after "$" or "0x". Only white space may follow the number.
std::optional<double> vm_str_to_number(std::string_view text);
std::string vm_number_to_text(double number); // as "%.14g"
