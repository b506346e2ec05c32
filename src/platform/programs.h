// Running the command lines of scripts, and opening web pages.
//
// No shell sees a line. It is split at blanks and double quotes; "<", ">" and ">>" at the start of
// a word redirect; a word that begins with a known volume becomes a host path.
#pragma once

#include <string_view>

#include "base/error.h"

enum class vqRunMode { Wait, Background };

// `program` is one literal word. A bare name is looked for in the current directory, then on the
// search path. Whether it could be started, and how it ended, is not reported.
void dos_run_command(std::string_view program, std::string_view arguments, vqRunMode mode);

// The same for a line whose first word is the program.
void dos_run_line(std::string_view line, vqRunMode mode);

// Fails with ERR_CANNOT_OPEN only when the desktop has no opener at all.
vqError plat_open_url(std::string_view url);
