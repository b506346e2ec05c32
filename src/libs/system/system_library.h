// The system library: timers and dates, tables and lists, and the program's own affairs.
#pragma once

struct vqState;

void system_library_open(vqState* L);

// Frees the script's timers and closes its catalog.
void sys_free_all();
