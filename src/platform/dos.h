// Files and directories by the names that scripts use, "Volume:dir/file" (see docs/paths.md).
//
// Linux needs no locks, so every operation takes a name; "can be locked" is dos_exists. The empty
// name is the current directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "host/files.h"
#include "host/pattern.h"

constexpr size_t MAX_NAME_LENGTH = 1023;

// Splitting and joining are pure text. "a:b/c" has the path part "a:b" and the file part "c"; "a:c"
// has "a:" and "c"; "/c" has "/" and "c".
std::string_view dos_path_part(std::string_view name);
std::string_view dos_file_part(std::string_view name);

// A name that has a volume replaces the directory; one that begins with ":" keeps only its volume.
std::string dos_add_part(std::string_view directory, std::string_view name);

// With vqLinks::Keep, a link that leads nowhere exists too.
bool dos_exists(std::string_view name, vqLinks links = vqLinks::Follow);

// Fails with ERR_LOCK and the name.
vqResult<vqFileInfo> file_get_info(std::string_view name);

// These fail with ERR_LOCK_DIRECTORY.
vqResult<std::string> dos_path_full_name(std::string_view name);
vqResult<vqDiskUsage> dos_disk_info(std::string_view name);

// Makes a directory the current one. Fails with ERR_LOCK and the name.
vqError dos_change_dir(std::string_view name);

// Fails with ERR_CREATE_DIRECTORY; the caller sets the text.
vqError dos_create_dir(std::string_view name);

bool dos_delete_file(std::string_view name);
bool dos_rename(std::string_view old_name, std::string_view new_name);
bool dos_set_protection(std::string_view name, uint32_t attributes);

struct vqDirectoryEntry {
    std::string name;
    vqFileInfo info;
};

// A directory's entries as they were when it was examined.
struct vqDirectoryScan {
    std::string host_path;
    std::vector<std::string> names;
    size_t next = 0;
};

// Fails with ERR_LOCK and the name as it was given, or with ERR_NOT_A_DIRECTORY or ERR_EXAMINE
// and the full name of what the name led to, as dos_path_full_name gives it.
vqResult<vqDirectoryScan> dos_examine(std::string_view name);
vqResult<vqDirectoryScan> dos_examine_host_path(const std::string& path);

// The next entry that still exists; nothing at the end. Fails with ERR_EXAMINE and the directory's
// full name. A link that leads nowhere is an entry of the kind Link.
vqResult<std::optional<vqDirectoryEntry>> dos_scan_dir(vqDirectoryScan& scan,
                                                       vqLinks links = vqLinks::Follow);
