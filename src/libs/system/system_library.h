// The system library: timers and dates, tables and lists, and the program's own affairs.
#pragma once

#include <cstddef>

struct vqState;

void system_library_open(vqState* L);

size_t sys_count_timers();

// Frees the script's timers and closes its catalog.
void sys_free_all();
