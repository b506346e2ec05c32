// How a command reads its arguments.
//
// A checker gives the converted value or raises, whatever the error policy says. Nil reads as 0 and
// as the empty string, a numeric string as its number, and a number as its text, which then takes
// its place on the stack. A default applies only to a missing argument, never to nil.
#pragma once

#include "base/error.h"
#include "vm/types.h"

#include <cstdint>
#include <string_view>

double vm_check_number(vqState* L, int position);
int32_t vm_check_int(vqState* L, int position); // through to_word: $FFFFFFFF gives -1
std::string_view vm_check_string(vqState* L, int position);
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
