// Listing directories, entry by entry or at once.
#include "libs/dos/commands.h"
#include "libs/dos/dos_library.h"
#include "libs/system/system_library.h"
#include "platform/dos.h"

namespace {

struct vqDosDirectory : vqListedObject {
    vqDirectoryScan scan;
};

vqObjectList<vqDosDirectory> dos_dir_list(ERR_DIRECTORY_NOT_FOUND);

vqResult<vqDosDirectory*> only_directory_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return dos_dir_list.require(rt_get_object_id_arg(L, 1));
}

// Stores the names from key 0 on, and the empty string after them, which stays last when they are
// sorted as Sort sorts a list.
void store_names(vqState* L, int table, const std::vector<std::string>& names, bool sorted) {
    for (size_t key = 0; key <= names.size(); ++key) {
        vm_push_string(L, key < names.size() ? names[key] : "");
        vm_raw_seti(L, table, static_cast<int32_t>(key));
    }
    // Names are strings, which the default order always compares consistently.
    if (sorted)
        static_cast<void>(
            sys_sort_entries(L, table, false, 0, static_cast<int32_t>(names.size()) - 1));
}

} // namespace

size_t dos_count_directories() { return dos_dir_list.size(); }

void dos_close_all_directories() { dos_dir_list.clear(); }

// OpenDirectory(id, name)
int cmd_open_directory(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const std::string_view name = dos_name_arg(L, 2);
    dos_dir_list.remove(id);
    vqDirectoryScan scan = VQ_TRY(dos_examine(name));
    dos_dir_list.add(id).scan = std::move(scan);
    return rt_return_new_id(L, id);
}

// NextDirectoryEntry(id)
int cmd_next_directory_entry(vqState* L) {
    vqDosDirectory* directory = VQ_TRY(only_directory_arg(L));
    const std::optional<vqDirectoryEntry> entry = VQ_TRY(dos_scan_dir(directory->scan));
    if (!entry)
        return 0;
    dos_push_info_table(L, "name", entry->name, entry->info);
    return 1;
}

// CloseDirectory(id)
int cmd_close_directory(vqState* L) {
    dos_dir_list.remove(VQ_TRY(only_directory_arg(L))->id);
    return 0;
}

// ReadDirectory(name, files, directories[, sort])
int cmd_read_directory(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const std::string_view name = dos_name_arg(L, 1);
    const bool sorted = to_int32(vm_opt_number(L, 4, 1)) != 0;
    vm_check_table(L, 2);
    vm_check_table(L, 3);
    vqDirectoryScan scan = VQ_TRY(dos_examine(name));
    std::vector<std::string> files, directories;
    while (std::optional<vqDirectoryEntry> entry = VQ_TRY(dos_scan_dir(scan)))
        (entry->info.is_directory() ? directories : files).push_back(std::move(entry->name));
    store_names(L, 2, files, sorted);
    store_names(L, 3, directories, sorted);
    vm_push_number(L, files.size());
    vm_push_number(L, directories.size());
    return 2;
}
