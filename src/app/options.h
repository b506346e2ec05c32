// What the options mean: their checks and their effects, in the order that decides which of two
// wins. docs/options.md is the user's view of this file.
#pragma once

#include "app/command_line.h"
#include "runtime/applet_config.h"

// `options` comes with program_path and applet_offset set. Fails with ERR_USER_ABORT when there is
// no applet to run. A failure leaves in place what was set before it.
vqError app_apply_options(const vqCommandLine& line, vqOptions& options,
                          vqDisplaySettings& display);

// Takes the arguments from the shell or from an icon, and applies them to this run's records.
vqError app_parse_arguments(std::span<char* const> program_arguments);
