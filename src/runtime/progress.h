// The lines that the player prints on the debug channel while it starts: "Loading brush a.png..."
// when a step begins, and one word when it ends. All are silent while rt_settings.quiet is on.
#pragma once

#include <string_view>

#include "platform/messages.h"

// The message's "%s", if it has one, stands for the file part of `file`.
void rt_print_progress(vqMessage message, std::string_view file = {});

void rt_print_done();
void rt_print_failed();
