/*
 * Prints a step's opening text without a line break, so that the outcome word lands on the same
 * line and ends it; each opening therefore wants one outcome call after it.
 */
#include "runtime/progress.h"

#include "platform/debug.h"
#include "platform/dos.h"
#include "runtime/linked_files.h"
#include "runtime/settings.h"

namespace {

void print_outcome(vqMessage message) {
    if (!rt_settings.quiet)
        plat_debug_print(plat_error_text(message) + '\n');
}

} // namespace

void rt_print_progress(vqMessage message, std::string_view file) {
    if (rt_settings.quiet)
        return;
    const std::string_view name = dos_file_part(rt_chunk_display_name(file));
    plat_debug_print(message_fill(plat_error_text(message), {name}) + "...");
}

void rt_print_done() { print_outcome(MSG_DONE); }

void rt_print_failed() { print_outcome(MSG_FAILED); }
