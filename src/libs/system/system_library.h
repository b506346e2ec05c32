// The system library: timers and dates, tables and lists, and the program's own affairs.
#pragma once

#include "base/bytes.h"
#include "base/error.h"

struct vqState;

void system_library_open(vqState* L);

// Frees the script's timers and closes its catalog.
void sys_free_all();

// Puts what was written to ":::clipboard" on the clipboard, a picture in the desktop's form.
bool sys_write_clipboard(vqByteView form);

// Sorts the items `low` to `high` of the list at the stack position `list`, counted from the
// bottom, in place: by the function just above the list, or else in the machine's case-blind order.
// It is the quicksort of Sort. A comparison that cannot be made unwinds; an order that contradicts
// itself gives ERR_SORT_ORDER.
vqError sys_sort_entries(vqState* L, int list, bool use_function, int32_t low, int32_t high);
