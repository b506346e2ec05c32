// The program's own affairs: how it was started, its errors, its debug output and its catalog.
#include "base/version.h"
#include "libs/system/commands.h"
#include "platform/catalog.h"
#include "platform/debug.h"
#include "platform/programs.h"
#include "platform/services.h"
#include "runtime/command.h"
#include "runtime/error_report.h"
#include "runtime/options.h"
#include "vm/embedder.h"

namespace {

// Reported for both the application and the kernel, so the two can't differ.
constexpr std::string_view VERSION = VQ_VERSION;
constexpr std::string_view VERSION_DATE = "02.01.10";

} // namespace

// End()
int cmd_end(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    // Only raises the flag: the handler itself returns normally, with no results.
    rt_quit_flag = true;
    return 0;
}

// GetVersion([ignored])
int cmd_get_version(vqState* L) {
    // The argument is accepted but never read.
    rt_check_arg_count(L, 0, 1);
    vm_new_table(L);
    rt_table_set_string(L, "application", "VelquorinPlayer");
    rt_table_set_string(L, "version", VERSION);
    rt_table_set_string(L, "version_date", VERSION_DATE);
    rt_table_set_string(L, "kernel", VERSION);
    rt_table_set_string(L, "kernel_date", VERSION_DATE);
    rt_table_set_int(L, "beta", 0);
    rt_table_set_string(L, "platform", "AROS");
    return 1;
}

// GetSystemInfo()
int cmd_get_system_info(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vm_new_table(L);
    return 1;
}

// GetProgramInfo()
int cmd_get_program_info(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    const vqOptions& options = rt_get_clargs();
    // A nonzero offset outranks is_applet. This branch gives two results, type and program path;
    // the other puts the script path between them.
    if (options.applet_offset != 0) {
        vm_push_number(L, PRGTYPE_PROGRAM);
    } else {
        vm_push_number(L, options.is_applet ? PRGTYPE_APPLET : PRGTYPE_SCRIPT);
        vm_push_string(L, options.script_path);
    }
    vm_push_string(L, options.program_path);
    // Works as the number of results because the command takes no arguments, so the stack holds
    // only what was pushed here.
    return vm_get_top(L);
}

// GetCommandLine()
int cmd_get_command_line(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vm_new_table(L);
    int32_t count = 0;
    for (const vqCLArg& option : rt_get_clargs().clargs) {
        vm_new_table(L);
        rt_table_set_string(L, "arg", option.name);
        // An option without a value looks the same to the script as one with an empty value.
        rt_table_set_string(L, "param", option.value.value_or(""));
        vm_raw_seti(L, -2, count++);
    }
    // The table's keys run from 0 to count - 1, and the count is handed over as a second result.
    vm_push_number(L, count);
    return 2;
}

// GetMemoryInfo(kind)
int cmd_get_memory_info(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t kind = rt_get_int_arg(L, 1);
    if (kind != CHIPMEMORY && kind != FASTMEMORY)
        return ERR_WRONG_USAGE;
    // Both kinds give the same figure. It is capped at 4294967295, so a machine with more free
    // memory reports that number.
    return rt_return_number(L, std::min<uint64_t>(plat_avail_mem(), UINT32_MAX));
}

// Error(message)
int cmd_error(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The message travels with the error code, and the command ends as a failed one instead of
    // returning results.
    return error_with_text(ERR_SCRIPT_ERROR, vm_check_string(L, 1));
}

// GetLastError()
int cmd_get_last_error(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, rt_last_error);
}

// GetErrorName(code)
int cmd_get_error_name(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_string(L, rt_error_text(rt_get_int_arg(L, 1)));
}

// ExitOnError(on)
int cmd_exit_on_error(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // Changes a setting of the whole runtime, which stays in force after this command returns.
    rt_settings.exit_on_error = rt_get_int_arg(L, 1) != 0;
    return 0;
}

// DebugOutput(on)
int cmd_debug_output(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    vm_call_trace = rt_get_int_arg(L, 1) != 0;
    return 0;
}

// DebugPrint(value, ...)
int cmd_debug_print(vqState* L) {
    const int count = rt_check_arg_count(L, 1, ANY_ARG_COUNT);
    // Looked up on each call, so a script that replaces the global tostring changes what is
    // printed here. The function stays on the stack below the loop's own values.
    vm_get_field(L, VM_GLOBALS_INDEX, "tostring");
    for (int index = 1; index <= count; ++index) {
        // The call uses up the function and its argument, so each round works on a copy. Popping
        // the result brings the original back to the top for the next round.
        vm_push_value(L, -1);
        vm_push_value(L, index);
        // A failing conversion ends the command at once; the values before it have already been
        // printed.
        VQ_TRY(vm_call(L, 1, 1));
        if (index > 1)
            plat_debug_print(" ");
        plat_debug_print(vm_to_string(L, -1).value_or(""));
        vm_pop(L);
    }
    plat_debug_print("\n");
    return 0;
}

// OpenCatalog(name[, version]). A catalog that is missing is no error.
int cmd_open_catalog(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const std::string_view name = text_until_nul(vm_check_string(L, 1));
    // Without a version argument, 0 is passed on. The call's outcome isn't reported to the script.
    plat_open_script_catalog(name, rt_opt_int_arg(L, 2, 0));
    return 0;
}

// GetCatalogString(number, default)
int cmd_get_catalog_string(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const int32_t number = rt_get_int_arg(L, 1);
    // The script's default text goes along with the number, and whatever text comes back is the
    // result.
    return rt_return_string(L, plat_get_script_catalog_str(number, vm_check_string(L, 2)));
}

// CloseCatalog()
int cmd_close_catalog(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    plat_close_script_catalog();
    return 0;
}

// OpenURL(url)
int cmd_open_url(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The platform's answer is passed on as the command's own, so a failure to open the address
    // becomes the script's error.
    return plat_open_url(vm_check_string(L, 1));
}
