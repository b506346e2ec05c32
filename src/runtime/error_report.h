// Turning an error code into words.
#pragma once

#include <optional>
#include <string>

// The code's message, filled in from the error context (base/error.h).
std::string rt_error_text(int32_t code);

struct vqSourcePosition {
    std::string file; // "---" when no source range holds the line
    int32_t line = 0; // -1 then
};

// Where the last failure lies in the script's sources. Nothing outside the phases in which
// rt_settings.position_valid is on.
std::optional<vqSourcePosition> rt_error_position();

// The final error as a line for the debug channel, and as the body of a requester.
std::string rt_error_line(int32_t code);
std::string rt_error_requester_body(int32_t code);
