#include "app/libraries.h"

#include "libs/dos/dos_library.h"
#include "libs/math/math_library.h"
#include "libs/memblock/memblock_library.h"
#include "libs/string/string_library.h"
#include "libs/system/system_library.h"
#include "platform/debug.h"
#include "platform/waits.h"
#include "runtime/error_policy.h"
#include "runtime/options.h"
#include "vm/embedder.h"

void app_connect_callbacks() {
    vm_embedder.handle_command_error = rt_handle_command_error;
    vm_embedder.name_failing_function = rt_error_function_name;
    vm_embedder.print_trace = plat_debug_print;
    vm_embedder.pump = [](vqState*) { plat_pump_messages(); };

    // TODO: the debug channel's finder of ARexx ports, and the clipboard's writer.

    // TODO: the finder of layers by name, for rt_opt_layer.
}

// The order shows in the dump of the commands and of the constants.
vqError app_open_libraries(vqState* L) {
    [[maybe_unused]] const vqOptions& options = rt_get_clargs();

    string_library_open(L);

    math_library_open(L);

    // TODO: set options.software_mode, and open the graphics library.

    // TODO: open the draw library (image/draw/library.h), as soon as there are displays.

    // TODO: open the moveobject library.

    VQ_TRY(dos_library_open(L));

    // TODO: open the event library, which sets the message pump.

    system_library_open(L);

    // TODO: open the layers library.

    // TODO: open the text library.

    // TODO: open the anim library.

    // TODO: open the display library.

    // TODO: open the sound library, with options.no_sound and options.master_volume.

    // TODO: open the brush library.

    // TODO: open the bgpic library.

    // TODO: open the transitionfx library.

    // TODO: open the sprite library.

    memblock_library_open(L);

    // TODO: open the arexx library.

    return VQ_OK;
}

void app_free_libraries() {
    // TODO: stop all sound.

    // TODO: free the displays, then the graphics library's objects.

    // TODO: free the brushes, then the background pictures.

    // TODO: free the sprites.

    sys_free_all();

    // TODO: free the text objects and fonts.

    // TODO: free the anims.

    // TODO: free the layers library's state.

    dos_free_all();

    memblock_free_all();

    // TODO: remove the ARexx port.

    // TODO: free the event library's timeouts, intervals, buttons, keys and queue.

    // TODO: free the samples and the music, and close the audio device.
}
