// How a command reads its arguments.
//
// A checker gives the converted value or raises, whatever the error policy says. Nil reads as 0 and
// as the empty string, a numeric string as its number, and a number as its text, which then takes
// its place on the stack. A default applies only to a missing argument, never to nil.
//
// Every command reads its arguments, so the plain cases, a number or a string where one is asked
// for, are read inline; whatever needs converting, and every error, goes out of line.
#pragma once

#include "base/error.h"
#include "base/numbers.h"
#include "vm/core/indices.h"
#include "vm/types.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

double vm_convert_to_number(vqState* L, int position);
std::string_view vm_convert_to_string(vqState* L, int position);

// How many arguments the running command has. Not narrowed to an int, so that the checks of the
// arguments can fold into a check of their count.
inline ptrdiff_t vm_argument_count(vqState* L) { return L->top - L->cur_call->base; }

// The argument at `position`, counted from 1, if it is there and already of the kind asked for.
// Negative and pseudo-indices are left to the converters.
template <typename Kind>
inline const vqValue* vm_plain_argument(vqState* L, int position, Kind is_of_kind) {
    const vqValue* arguments = L->cur_call->base;
    const bool present = position > 0 && position <= vm_argument_count(L);
    return present && is_of_kind(arguments[position - 1]) ? &arguments[position - 1] : nullptr;
}

inline double vm_check_number(vqState* L, int position) {
    const vqValue* number =
        vm_plain_argument(L, position, [](vqValue value) { return value.is_number(); });
    return number != nullptr ? number->as_number() : vm_convert_to_number(L, position);
}

// Through to_word: $FFFFFFFF gives -1.
inline int32_t vm_check_int(vqState* L, int position) {
    return static_cast<int32_t>(to_word(vm_check_number(L, position)));
}

inline std::string_view vm_check_string(vqState* L, int position) {
    const vqValue* string =
        vm_plain_argument(L, position, [](vqValue value) { return value.is_string(); });
    return string != nullptr ? string->as_string()->text() : vm_convert_to_string(L, position);
}

void vm_check_table(vqState* L, int position);
void vm_check_function(vqState* L, int position);

double vm_opt_number(vqState* L, int position, double fallback);
int32_t vm_opt_int(vqState* L, int position, int32_t fallback);
std::string_view vm_opt_string(vqState* L, int position, std::string_view fallback);

// For a value taken from an option table: the message names the field.
double vm_check_number_named(vqState* L, int position, std::string_view field);
int32_t vm_check_int_named(vqState* L, int position, std::string_view field);
std::string_view vm_check_string_named(vqState* L, int position, std::string_view field);

// For what a callback returned: these give ERR_CALLBACK_..._EXPECTED and never raise.
vqResult<double> vm_get_number_code(vqState* L, int position);
vqResult<std::string_view> vm_get_string_code(vqState* L, int position);
