/*
 * Decides whether a failed command ends the script, and records the function, chunk and line for
 * the error report. The record is made by walking the call stack from the innermost level
 * outwards, so it has to happen before vm_throw unwinds that stack.
 */
#include "runtime/error_policy.h"

#include "runtime/library.h"
#include "runtime/settings.h"
#include "vm/embedder.h"

namespace {

constexpr size_t MAX_FUNCTION_NAME = 127;

// Empty for the main chunk and for what has no name to show.
std::string_view function_name(const vqDebugRecord& level) {
    if (level.name_what.empty())
        return level.what == "Velquorin" ? "<<unnamed>>" : "";
    // The name used in the call is swapped for its registered spelling; a C function outside the
    // register shows as "?".
    if (level.what == "C")
        return rt_find_command_name(level.name.value_or("")).value_or("?");
    return level.name.value_or("anonymous");
}

// The line of the script that called the running command.
int32_t calling_line(vqState* L) {
    vqDebugRecord caller;
    // Level 0 is the running command itself, level 1 its caller.
    return vm_get_stack(L, 1, caller) && vm_get_info(L, "l", caller) ? caller.current_line
                                                                     : VM_NO_LINE;
}

} // namespace

void rt_handle_command_error(vqState* L, vqError error) {
    rt_last_error = error;
    const bool in_callback = rt_settings.callback_nesting > 0;
    if (rt_settings.exit_on_error) {
        rt_error_function_name(L);
        // The |= keeps a quit that was already requested when the failure lies inside a callback.
        rt_quit_flag |= !in_callback;
        vm_throw(L, error);
    }
    // The script goes on from here, and a site left behind would be taken for that of the next
    // failure.
    if (!in_callback)
        rt_forget_error_site();
}

void rt_error_function_name(vqState* L) {
    bool has_chunk = false;
    vqDebugRecord level;
    for (int depth = 0; vm_get_stack(L, depth, level); ++depth) {
        vm_get_info(L, "Sn", level);
        if (!has_chunk && !level.source.starts_with('?') && !level.source.starts_with('=')) {
            rt_error_site.chunk = level.source;
            has_chunk = true;
        }
        // A level without a name to show leaves this empty, so the next level out gets its turn.
        if (rt_error_site.function.empty())
            rt_error_site.function = function_name(level).substr(0, MAX_FUNCTION_NAME);
    }
    if (vm_error_line == VM_NO_LINE)
        vm_error_line = calling_line(L);
}

void rt_forget_error_site() {
    rt_error_site.function.clear();
    vm_error_line = VM_NO_LINE;
}
