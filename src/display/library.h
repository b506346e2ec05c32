// The display and graphics libraries, as the program's start-up and shut-down see them.
#pragma once

#include "base/error.h"

struct vqAppletConfig;
struct vqState;

vqError display_library_open(vqState* L);
vqError graphics_library_open(vqState* L);

// After the declarations: chooses the screen, gives bitmaps to what was loaded without them, makes
// the backdrop and opens the windows.
vqError display_open_initial(vqAppletConfig& applet);

// Both must run while the machine still exists.
void display_free_all();
void graphics_free_all();
