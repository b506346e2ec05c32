#include "platform/dos.h"

#include "base/text.h"
#include "host/paths.h"

namespace {

// Calls a host function that gives false or nothing on failure with the name's path.
template <typename Function, typename... Arguments>
auto with_path(std::string_view name, Function function, Arguments... arguments) {
    const std::optional<std::string> path = host_path_of(name);
    return path ? function(*path, arguments...) : decltype(function(*path, arguments...)){};
}

size_t file_part_start(std::string_view name) {
    const size_t slash = name.rfind('/');
    return slash == name.npos ? host_volume_length(name) : slash + 1;
}

} // namespace

std::string_view dos_file_part(std::string_view name) { return name.substr(file_part_start(name)); }

std::string_view dos_path_part(std::string_view name) {
    const size_t start = file_part_start(name);
    // A slash that means "the parent" belongs to the path; one that only separates does not.
    const bool separates = start > host_volume_length(name) + 1 && name[start - 2] != '/';
    return name.substr(0, separates ? start - 1 : start);
}

std::string dos_add_part(std::string_view directory, std::string_view name) {
    const size_t own_volume = host_volume_length(directory);
    if (name.starts_with(':') && own_volume > 0)
        return std::string(directory.substr(0, own_volume - 1)).append(name);
    if (host_volume_length(name) > 0)
        return std::string(name);
    std::string joined(directory);
    if (directory.size() > own_volume && !directory.ends_with('/'))
        joined += '/';
    return joined.append(name);
}

bool dos_exists(std::string_view name, vqLinks links) {
    return with_path(name, host_file_kind, links).has_value();
}

vqResult<vqFileInfo> file_get_info(std::string_view name) {
    if (auto info = with_path(name, host_file_info, vqLinks::Follow))
        return std::move(*info);
    return error_with_text(ERR_LOCK, name);
}

vqResult<std::string> dos_path_full_name(std::string_view name) {
    if (const auto path = with_path(name, host_real_path))
        return host_name_of(*path);
    return ERR_LOCK_DIRECTORY;
}

vqResult<vqDiskUsage> dos_disk_info(std::string_view name) {
    if (const auto usage = with_path(name, host_disk_usage))
        return *usage;
    return ERR_LOCK_DIRECTORY;
}

vqError dos_change_dir(std::string_view name) {
    return with_path(name, host_change_directory) ? VQ_OK : error_with_text(ERR_LOCK, name);
}

vqError dos_create_dir(std::string_view name) {
    return with_path(name, host_make_directory) ? VQ_OK : ERR_CREATE_DIRECTORY;
}

bool dos_delete_file(std::string_view name) {
    const std::optional<std::string> path = host_path_of(name);
    return path && *path != host_path_of(NULL_DEVICE_NAME) && host_remove(*path);
}

bool dos_rename(std::string_view old_name, std::string_view new_name) {
    const std::optional<std::string> from = host_path_of(old_name);
    std::optional<std::string> to = host_path_of(new_name);
    if (!from || !to || *from == host_path_of(NULL_DEVICE_NAME))
        return false;
    if (to == from) { // only the case changes, if anything
        const std::string_view spelling = dos_file_part(new_name);
        if (!text_equal_nocase(spelling, host_last_component(*from)))
            return false;
        to = host_join_path(host_parent_path(*from), spelling);
    }
    return to == from ? dos_exists(old_name) : host_rename(*from, *to);
}

bool dos_set_protection(std::string_view name, uint32_t attributes) {
    return with_path(name, host_set_attributes, attributes);
}

vqResult<vqDirectoryScan> dos_examine(std::string_view name) {
    const std::optional<std::string> path = with_path(name, host_real_path);
    if (!path)
        return error_with_text(ERR_LOCK, name);
    return dos_examine_host_path(*path);
}

vqResult<vqDirectoryScan> dos_examine_host_path(const std::string& path) {
    if (auto names = host_list_directory(path))
        return vqDirectoryScan{path, std::move(*names)};
    const bool is_directory = host_file_kind(path) == vqFileKind::Directory;
    return error_with_text(is_directory ? ERR_EXAMINE : ERR_NOT_A_DIRECTORY, host_name_of(path));
}

vqResult<std::optional<vqDirectoryEntry>> dos_scan_dir(vqDirectoryScan& scan, vqLinks links) {
    while (scan.next < scan.names.size()) {
        std::string name = std::move(scan.names[scan.next++]);
        const std::string path = host_join_path(scan.host_path, name);
        std::optional<vqFileInfo> info = host_file_info(path, links);
        if (!info)
            info = host_file_info(path, vqLinks::Keep);
        if (info)
            return vqDirectoryEntry{std::move(name), std::move(*info)};
        if (!host_is_missing(path))
            return error_with_text(ERR_EXAMINE, host_name_of(scan.host_path));
    }
    return std::nullopt;
}
