/*
 * Keeps the one argument and the one text that belong to the latest errors, apart from the codes
 * themselves. The setters overwrite them, the getters read them, and the error_with_ functions set
 * one and return the code in a single step.
 */
#include "base/error.h"

#include "base/text.h"

namespace {

// The two are set independently and nothing here clears them, so a value stays until the next one
// of its kind.
struct {
    int32_t argument = 0;
    std::string text;
} context;

} // namespace

void rt_set_error_arg(int32_t argument) { context.argument = argument; }

void rt_set_error_text(std::string_view text) {
    // The text is cut at the NUL first and then at the length limit. The new string is complete
    // before it replaces the old one, so the argument may even be a view of the current text.
    context.text = std::string(text_until_nul(text).substr(0, MAX_ERROR_TEXT));
}

int32_t rt_error_arg() { return context.argument; }

// A reference to the live text: the next rt_set_error_text changes what it shows, so copy it to
// keep it.
const std::string& rt_error_text_buf() { return context.text; }

vqError error_with_arg(vqError error, int32_t argument) {
    rt_set_error_arg(argument);
    return error;
}

vqError error_with_text(vqError error, std::string_view text) {
    rt_set_error_text(text);
    return error;
}
