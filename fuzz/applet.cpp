// The applet loader: signature, packing and every section, from a file.
#include "app/applet_loader.h"
#include "input_file.h"
#include "platform/temporary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vqOptions options;
    options.script_path = fuzz_write_file(data, size, "applet.vqa").name;
    vqAppletConfig config;
    (void)app_load_script(options, config);
    app_delete_inflated_applet();
    plat_remove_temp_directory(); // where a packed applet was inflated
    return 0;
}
