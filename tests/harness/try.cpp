// Scripts cannot catch an error, so their tests get commands that can.
#include "failing_allocations.h"
#include "runtime/command.h"
#include "runtime/error_policy.h"
#include "runtime/error_report.h"
#include "test_commands.h"

namespace {

// Replaces the arguments by the results of calling the first with the others. With a number, that
// allocation of the call fails.
vqError call_arguments(vqState* L, int64_t failing_allocation = 0) {
    const int count = rt_check_arg_count(L, 1, ANY_ARG_COUNT);
    vm_check_function(L, 1);

    // Inside a callback the error policy unwinds without ending the script.
    const vqCallbackScope callback;
    vqError returned = VQ_OK;
    const vqError raised = vm_run_protected(L, [&] {
        if (failing_allocation > 0)
            allocations_fail_after(failing_allocation);
        returned = vm_call(L, count - 1, VM_MULTRET);
    });
    if (failing_allocation > 0)
        allocations_fail_after(0);
    if (raised != VQ_OK)
        vm_set_top(L, 0);
    rt_forget_error_site();
    return raised != VQ_OK ? raised : returned;
}

// Try(function, arguments...)
int cmd_try(vqState* L) {
    vm_push_number(L, call_arguments(L));
    vm_insert(L, 1);
    return std::min(vm_get_top(L), VM_MAX_RESULTS);
}

// TryText(function, arguments...)
int cmd_try_text(vqState* L) {
    const vqError error = call_arguments(L);
    return rt_return_string(L, error == VQ_OK ? "no error" : rt_error_text(error));
}

// TryShortOfMemory(number, f, arguments...): the error code, and whether the call got as far as
// that allocation.
int cmd_try_short_of_memory(vqState* L) {
    const int64_t number = std::max(rt_get_int_arg(L, 1), 1);
    vm_remove(L, 1);
    const vqError error = call_arguments(L, number);
    vm_set_top(L, 0);
    vm_push_number(L, error);
    vm_push_boolean(L, allocations_reached_chosen());
    return 2;
}

const vqTestCommands commands = {
    {"Try", cmd_try}, {"TryText", cmd_try_text}, {"TryShortOfMemory", cmd_try_short_of_memory}};

} // namespace
