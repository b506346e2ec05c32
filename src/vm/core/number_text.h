// Numbers as text. The other direction, vm_str_to_number, is public.
#pragma once

#include <cstddef>

constexpr size_t VM_MAX_NUMBER_TEXT = 24;

// Writes what "%.14g" would, without a NUL, and gives the end.
char* vm_write_number(char* out, double number);
