#include "app/applet_loader.h"

#include "platform/dos.h"
#include "platform/pack.h"
#include "platform/temporary.h"
#include "runtime/progress.h"

namespace {

// Linked files are read from it for as long as the script runs.
std::string inflated_applet;

// The one that was current before the applet's directory became so.
std::optional<std::string> directory_before;

vqError enter_directory_of(std::string_view path) {
    const std::string_view directory = dos_path_part(path);
    if (directory.empty())
        return VQ_OK;
    std::optional<std::string> current = host_current_directory();
    if (dos_change_dir(directory) != VQ_OK)
        return error_with_text(ERR_LOCK_NAMED_DIRECTORY, directory);
    directory_before = std::move(current);
    return VQ_OK;
}

vqResult<vqAppletStream> open_data(const vqAppletConfig& config) {
    return vqAppletStream(VQ_TRY(file_open(config.data_file)), config.data_offset);
}

// A signature counts only when something follows it.
uint32_t read_signature(vqAppletStream& in) { return in.size() > 4 ? in.i32() : 0; }

vqError inflate_data(vqAppletConfig& config) {
    inflated_applet = VQ_TRY(plat_temp_name());
    VQ_TRY(pack_decompress_stream(PACKED_APPLET_MAGIC, config.data_file, inflated_applet,
                                  config.data_offset));
    config.data_file = inflated_applet;
    config.data_offset = 0;
    return VQ_OK;
}

} // namespace

vqResult<vqAppletProgram> app_load_script(vqOptions& options, vqAppletConfig& config) {
    std::string& path = options.script_path;
    if (!file_open(path))
        return error_with_text(ERR_FILE_NOT_FOUND, path);
    path = file_full_path(path);
    VQ_TRY(enter_directory_of(path));
    rt_print_progress(MSG_OPENING_SCRIPT, path);

    config.data_file = path;
    config.data_offset = options.applet_offset;
    vqAppletStream in = VQ_TRY(open_data(config));
    uint32_t signature = read_signature(in);
    if (signature == PACKED_APPLET_MAGIC) {
        VQ_TRY(inflate_data(config));
        in = VQ_TRY(open_data(config));
        signature = read_signature(in);
    }
    options.is_applet = signature == APPLET_MAGIC;
    if (!options.is_applet)
        return error_with_text(ERR_NOT_AN_APPLET, dos_file_part(path));

    vqAppletProgram program = VQ_TRY(app_read_sections(in, path, config));
    rt_print_done();
    return program;
}

void app_leave_applet_directory() {
    if (directory_before)
        host_change_directory(*std::exchange(directory_before, {}));
}

void app_delete_inflated_applet() {
    if (!inflated_applet.empty())
        dos_delete_file(std::exchange(inflated_applet, {}));
}
