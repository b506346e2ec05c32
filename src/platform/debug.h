// The channel for all diagnostic text: progress lines, warnings, a script's debug output and the
// final report. Until it has a target, texts are dropped.
#pragma once

#include <functional>
#include <string_view>

constexpr size_t MAX_DEBUG_TEXT = 1023;

// "@stdout", "@serial", or "@rexx:" and a port's name. Anything else sets no target.
void plat_debug_open(std::string_view device);

// Delivers the text at once and as it is, up to its first NUL and at most MAX_DEBUG_TEXT bytes.
void plat_debug_print(std::string_view text);

// Ends the start-up phase: without a port as the target, texts go to standard output from now on.
void plat_debug_close();

// Lets go of the port, once it has replied to the last text.
void plat_debug_shutdown();

// Whether the last text, if there was one, ended with a line feed.
bool plat_debug_line_ended();

// How "@rexx:" reaches a port: the finder returns what sends one text there, or an empty function
// when there is no such port.
using vqDebugPort = std::function<void(std::string_view text)>;
void plat_debug_set_port_finder(std::function<vqDebugPort(std::string_view name)> finder);
