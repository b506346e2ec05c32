// The arexx library: commands to other programs' ports, REXX programs, and a port of the script's
// own, whose messages the event dispatcher hands to the OnARexx callback. See docs/arexx.md.
#pragma once

#include "platform/debug.h"

struct vqState;

void arexx_library_open(vqState* L);
void arexx_free_all();

// The debug device "@rexx:". A text is sent once the one before it has been answered.
vqDebugPort arexx_find_debug_port(std::string_view name);
