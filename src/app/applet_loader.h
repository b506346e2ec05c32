// Finding the applet and reading it: from a file of its own or from the end of the player's, plain
// or packed.
#pragma once

#include "app/applet_format.h"
#include "runtime/options.h"

// Reads the applet at options.script_path, which becomes a full name, and makes its directory the
// current one.
vqResult<vqAppletProgram> app_load_script(vqOptions& options, vqAppletConfig& config);

// Makes the directory that was current before the applet was read the current one again.
void app_leave_applet_directory();

// Deletes the inflated copy of a packed applet.
void app_delete_inflated_applet();
