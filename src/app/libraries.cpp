/*
 * Wires the player together. app_connect_callbacks fills in the function pointers through which
 * the VM, the debug output, the file layer and the runtime reach code above them,
 * app_open_libraries opens the libraries on one VM state, and app_free_libraries releases what
 * they hold. Opening stops at the first library that reports an error and leaves the earlier ones
 * as they are, so cleaning up after a failure is left to app_free_libraries.
 */
#include "app/libraries.h"

#include "display/library.h"
#include "event/library.h"
#include "host/memory.h"
#include "image/brush.h"
#include "image/draw/library.h"
#include "image/scene.h"
#include "libs/arexx/arexx_library.h"
#include "libs/dos/dos_library.h"
#include "libs/math/math_library.h"
#include "libs/memblock/memblock_library.h"
#include "libs/string/string_library.h"
#include "libs/system/system_library.h"
#include "platform/debug.h"
#include "platform/file.h"
#include "platform/waits.h"
#include "runtime/error_policy.h"
#include "runtime/option_table.h"
#include "runtime/options.h"
#include "scene/anim/anim.h"
#include "scene/layers/layer.h"
#include "scene/move/move_object.h"
#include "scene/sprite/sprite.h"
#include "scene/text/library.h"
#include "sound/library.h"
#include "transition/library.h"
#include "vm/embedder.h"

void app_connect_callbacks() {
    vm_embedder.handle_command_error = rt_handle_command_error;
    vm_embedder.name_failing_function = rt_error_function_name;
    vm_embedder.print_trace = plat_debug_print;
    // The platform's pump takes no VM state, so the lambda only drops that argument.
    vm_embedder.pump = [](vqState*) { plat_pump_messages(); };
    vm_embedder.map_memory = host_map_memory;
    vm_embedder.map_block = host_map_block;
    vm_embedder.unmap_memory = host_unmap_memory;
    vm_embedder.return_free_memory = host_return_free_memory;
    vm_embedder.command_ended = objects_collect_garbage;

    plat_debug_set_port_finder(arexx_find_debug_port);
    file_set_clipboard_writer(sys_write_clipboard);

    rt_set_layer_finder(layers_find_by_name);
}

// The order shows in the dump of the commands and of the constants.
vqError app_open_libraries(vqState* L) {
    [[maybe_unused]] const vqOptions& options = rt_get_clargs();

    string_library_open(L);

    math_library_open(L);

    // Set before graphics_library_open, so that the mode from the options is already in place when
    // that library opens.
    gfx_set_software_mode(options.software_mode);
    // An error from a call under VQ_TRY returns at once, and the libraries below it are not
    // opened. A call without VQ_TRY cannot end the start-up here.
    VQ_TRY(graphics_library_open(L));

    VQ_TRY(draw_library_open(L));

    VQ_TRY(moveobject_library_open(L));

    VQ_TRY(dos_library_open(L));

    event_library_open(L);

    system_library_open(L);

    VQ_TRY(layers_library_open(L));

    VQ_TRY(text_library_open(L));

    VQ_TRY(anim_library_open(L));

    VQ_TRY(display_library_open(L));

    VQ_TRY(sound_library_open(L));

    VQ_TRY(brush_library_open(L));

    VQ_TRY(bgpic_library_open(L));

    transitionfx_library_open(L);

    VQ_TRY(sprite_library_open(L));

    memblock_library_open(L);

    arexx_library_open(L);

    return VQ_OK;
}

void app_free_libraries() {
    // Sound is stopped before anything is freed, but its own data goes last, with sound_free_all
    // at the end. The order between is not the reverse of the opening order, so a new library
    // needs its place chosen here too.
    sound_stop_all();

    display_free_all();
    graphics_free_all();

    brush_free_all();
    bgpic_free_all();
    sprite_free_all();

    sys_free_all();

    text_free_all();

    anim_free_all();

    layers_cleanup();

    dos_free_all();

    memblock_free_all();

    arexx_free_all();

    event_free_all();

    sound_free_all();
}
