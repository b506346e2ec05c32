// The event library, as the program's start-up and shut-down see it.
#pragma once

struct vqState;

// Also puts the message pump to work.
void event_library_open(vqState* L);

// Must run while the machine still exists.
void event_free_all();
