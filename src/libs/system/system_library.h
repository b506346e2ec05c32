// The system library: timers and dates, tables and lists, and the program's own affairs.
#pragma once

#include "base/bytes.h"

struct vqState;

void system_library_open(vqState* L);

// Frees the script's timers and closes its catalog.
void sys_free_all();

// Puts what was written to ":::clipboard" on the clipboard, a picture in the desktop's form.
bool sys_write_clipboard(vqByteView form);
