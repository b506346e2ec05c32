// Names, directories and volumes.
#include "host/paths.h"

#include <algorithm>

#include "libs/dos/commands.h"
#include "platform/dos.h"

namespace {

constexpr size_t MAX_RENAMED_LENGTH = 511;
constexpr size_t MAX_VOLUME_NAME_LENGTH = 255;

int return_full_name(vqState* L, std::string_view name, size_t max_length) {
    const std::string full_name = VQ_TRY(dos_path_full_name(name));
    return full_name.size() > max_length ? ERR_LOCK_DIRECTORY : rt_return_string(L, full_name);
}

} // namespace

vqResult<std::string> dos_make_path(std::string_view name) {
    std::string slashed(name);
    std::ranges::replace(slashed, '\\', '/');
    for (size_t end = 0; end <= slashed.size(); ++end) {
        if (end < slashed.size() && slashed[end] != '/')
            continue;
        const std::string_view prefix = std::string_view(slashed).substr(0, end);
        const vqResult<vqFileInfo> info = file_get_info(prefix);
        if (info ? !info->is_directory() : dos_create_dir(prefix) != VQ_OK)
            return error_with_text(ERR_CREATE_DIRECTORY, name);
    }
    return slashed;
}

// FilePart(name)
int cmd_file_part(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_string(L, dos_file_part(dos_name_arg(L, 1)));
}

// PathPart(name)
int cmd_path_part(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string_view name = dos_name_arg(L, 1);
    const size_t split = dos_path_part(name).size();
    const bool at_separator = split < name.size() && (name[split] == '/' || name[split] == '\\');
    return rt_return_string(L, name.substr(0, at_separator ? split + 1 : split));
}

// FullPath(directory, name)
int cmd_full_path(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view directory = dos_name_arg(L, 1);
    const std::string joined = dos_add_part(directory, dos_name_arg(L, 2));
    if (std::max(directory.size(), joined.size()) > MAX_NAME_LENGTH)
        return ERR_OUT_OF_MEMORY;
    return rt_return_string(L, joined);
}

// MatchPattern(name, pattern)
int cmd_match_pattern(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view name = dos_name_arg(L, 1);
    return rt_return_number(L, vqPattern(dos_name_arg(L, 2)).matches(name));
}

// Rename(name, new_name)
int cmd_rename(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view name = dos_name_arg(L, 1);
    const std::string_view wanted = dos_name_arg(L, 2);
    if (name.empty() || wanted.empty())
        return ERR_WRONG_USAGE;
    const std::string_view file = dos_file_part(wanted);
    const std::string new_name = dos_add_part(dos_path_part(name), file);
    // A colon would make a volume of it, and a file never leaves its directory here.
    const bool possible = host_volume_length(file) == 0 && new_name.size() <= MAX_RENAMED_LENGTH;
    return possible && dos_rename(name, new_name) ? VQ_OK : ERR_RENAME_FILE;
}

// MakeDirectory(name)
int cmd_make_directory(vqState* L) { return dos_make_path(VQ_TRY(dos_only_name_arg(L))).error(); }

// ChangeDirectory(name)
int cmd_change_directory(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return dos_change_dir(dos_name_arg(L, 1));
}

// GetCurrentDirectory()
int cmd_get_current_directory(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return return_full_name(L, "", MAX_NAME_LENGTH);
}

// GetVolumeName(name)
int cmd_get_volume_name(vqState* L) {
    return return_full_name(L, VQ_TRY(dos_only_name_arg(L)), MAX_VOLUME_NAME_LENGTH);
}

// GetVolumeInfo(name, which)
int cmd_get_volume_info(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view name = dos_name_arg(L, 1);
    const int32_t which = to_int32(vm_check_number(L, 2));
    if (name.empty())
        return ERR_WRONG_USAGE;
    const vqDiskUsage usage = VQ_TRY(dos_disk_info(name));
    return rt_return_number(L, which == USEDSPACE ? usage.used : usage.free);
}
