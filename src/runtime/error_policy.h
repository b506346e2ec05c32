// What happens when a command fails, and what is remembered of where.
//
// With ExitOnError on, a code that a command returns ends the script, or only the running callback,
// whose caller then decides. With it off the call gives no results, the script goes on, and the
// code is left for GetLastError. A raised error always unwinds.
#pragma once

#include <string>

#include "vm/vm.h"

// The machine's two callbacks for errors (vm/embedder.h).
void rt_handle_command_error(vqState* L, vqError error);
void rt_error_function_name(vqState* L);

// Beside vm_error_line, this is where the failure was.
struct vqErrorSite {
    std::string function; // the command or script function; empty while none is named
    std::string chunk;    // the source name of the innermost script function that has one
};

inline vqErrorSite rt_error_site;

// The first failure fixes the function and the line, which then stay while the error unwinds
// through callbacks. Whoever lets the script go on after a failure calls this.
void rt_forget_error_site();
