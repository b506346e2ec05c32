#include "app/app.h"

#include "app/applet_loader.h"
#include "app/libraries.h"
#include "app/options.h"
#include "display/library.h"
#include "host/rexx/interpreter.h"
#include "host/signals.h"
#include "host/system.h"
#include "host/window/screen.h"
#include "libs/dos/dos_library.h"
#include "platform/debug.h"
#include "platform/requesters.h"
#include "platform/startup.h"
#include "runtime/error_report.h"
#include "runtime/library.h"
#include "runtime/progress.h"
#include "runtime/results.h"
#include "runtime/settings.h"
#include "scene/anim/anim.h"
#include "sound/library.h"

namespace {

vqError start_up(vqState* L, std::span<char* const> arguments) {
    plat_startup();
    app_connect_callbacks();
    VQ_TRY(app_parse_arguments(arguments));
    rt_settings.quiet = rt_get_clargs().quiet;

    vm_push_value(L, VM_GLOBALS_INDEX);
    vm_set_field(L, VM_GLOBALS_INDEX, "_g");
    return app_open_libraries(L);
}

vqError write_dumps(vqState* L, const vqOptions& options) {
    if (options.command_dump)
        VQ_TRY(rt_dump_commands(*options.command_dump));
    if (options.constant_dump)
        VQ_TRY(rt_dump_constants(L, *options.constant_dump));
    return VQ_OK;
}

// The names are stored as the applet spells them, and only those in lower case are ever found.
void store_labels(vqState* L, const std::vector<vqLabel>& labels) {
    vm_new_table(L);
    for (const vqLabel& label : labels)
        rt_table_set_int(L, label.name.c_str(), label.instruction);
    vm_set_field(L, VM_REGISTRY_INDEX, "labels");
}

// Leaves the main function on the stack.
vqError load_chunk(vqState* L, vqBytes chunk) {
    rt_print_progress(MSG_COMPILING_SCRIPT);
    rt_settings.position_valid = true; // a failure leaves it on, for the report
    VQ_TRY(vm_load(L, chunk));
    rt_settings.position_valid = false;
    rt_print_done();
    return VQ_OK;
}

vqError app_run_main_chunk(vqState* L) {
    rt_settings.position_valid = true;
    return vm_pcall(L, 0, 0);
}

vqError play(vqState* L) {
    vqOptions& options = rt_get_clargs();
    if (options.command_dump || options.constant_dump)
        return write_dumps(L, options);

    vqAppletProgram program = VQ_TRY(app_load_script(options, rt_get_applet()));
    store_labels(L, program.labels);
    VQ_TRY(load_chunk(L, std::move(program.chunk)));
    if (options.compile)
        return ERR_CANNOT_COMPILE;
    // Without a window system the first display fails, after the declarations: the sounds that
    // they declare would never be heard, and the sound system is not woken for them.
    if (!host_video_named())
        sound_keep_off();
    VQ_TRY(app_run_declarations(L, std::move(program.declarations)));
    VQ_TRY(display_open_initial(rt_get_applet()));
    return app_run_main_chunk(L);
}

void rt_report_error(vqError error) {
    if (rt_get_clargs().has_debug_device) {
        if (!plat_debug_line_ended())
            rt_print_failed();
        plat_debug_print(rt_error_line(error));
    } else {
        const std::string body = rt_error_requester_body(error);
        if (!plat_message_request("VelquorinPlayer", body))
            host_write_error(body + '\n');
    }
}

// Memory that is still short when the report is made leaves only the bare message.
void report_despite_memory(vqError error) {
    try {
        rt_report_error(error);
    } catch (const std::bad_alloc&) {
        host_write_error("Out of memory!\n");
    }
}

bool is_failure(vqError error) { return error != VQ_OK && error != ERR_USER_ABORT; }

// A file that cannot be finished is the run's error, unless the run has one already.
vqError finish_recordings(vqError error) {
    const std::string error_text = rt_error_text_buf();
    const vqError streamed = anim_finish_all_streams();
    const vqError flushed = dos_flush_all_files();
    const vqError failure = streamed != VQ_OK ? streamed : flushed;
    if (failure == VQ_OK || is_failure(error))
        return error_with_text(error, error_text);
    rt_settings.position_valid = false;
    return failure;
}

int app_shutdown(vqState* L, vqError error) {
    rt_settings.quiet = rt_get_clargs().quiet;
    plat_debug_close();
    error = finish_recordings(error);
    app_free_libraries();
    app_leave_applet_directory();

    const bool failed = is_failure(error);
    if (failed)
        report_despite_memory(error);

    vm_close(L);
    app_delete_inflated_applet();
    host_video_close();
    plat_shutdown();
    return failed ? EXIT_STATUS_ERROR : 0;
}

} // namespace

void app_catch_signals(int, char**, char**) { host_install_signal_handlers(); }

int app_main(int argc, char** argv, void (*open_more)(vqState* L)) {
    if (host_is_rexx_process())
        return host_rexx_main();

    vqState* L = vm_open();
    if (!L) {
        host_write_output("Not enough memory.\n");
        return EXIT_STATUS_ERROR;
    }

    // Protected, so that whatever is raised or runs out of memory on the way is reported too.
    vqError returned = VQ_OK;
    vqError raised = ERR_OUT_OF_MEMORY;
    try {
        raised = vm_run_protected(L, [&] {
            returned = start_up(L, {argv, static_cast<size_t>(argc)});
            if (returned != VQ_OK)
                return;
            if (open_more)
                open_more(L);
            returned = play(L);
        });
    } catch (const std::bad_alloc&) { // the step itself could not be made
    }
    return app_shutdown(L, raised != VQ_OK ? raised : returned);
}
