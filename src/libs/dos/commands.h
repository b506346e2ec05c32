// What the files of the dos library share among themselves.
#pragma once

#include "runtime/command.h"

enum vqIOMode : int32_t { IO_BUFFERED = 0, IO_UNBUFFERED = 1 };
enum vqSpaceKind : int32_t { USEDSPACE = 0, FREESPACE = 1 };
enum vqEntryType : int32_t { DOSTYPE_FILE = 0, DOSTYPE_DIRECTORY = 1 };
enum vqCopyAction : int32_t { COPYFILE_STATUS, COPYFILE_OVERWRITE, COPYFILE_UNPROTECT };
enum vqDeleteAction : int32_t { DELETEFILE_STATUS, DELETEFILE_UNPROTECT };

constexpr int32_t SEEK_TO_END = -1; // the scripts' EOF

// A string argument up to its first NUL.
inline std::string_view dos_name_arg(vqState* L, int index) {
    return text_until_nul(vm_check_string(L, index));
}

// The one argument of a command, which must not be empty.
inline vqResult<std::string_view> dos_only_name_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string_view name = dos_name_arg(L, 1);
    if (name.empty())
        return ERR_WRONG_USAGE;
    return name;
}

// open_file.cpp
void dos_close_all_files();
int cmd_open_file(vqState* L);
int cmd_close_file(vqState* L);
int cmd_set_io_mode(vqState* L);
int cmd_seek(vqState* L);
int cmd_file_pos(vqState* L);
int cmd_file_length(vqState* L);
int cmd_eof(vqState* L);
int cmd_flush_file(vqState* L);

// read_write.cpp
int cmd_read_chr(vqState* L);
int cmd_read_short(vqState* L);
int cmd_read_int(vqState* L);
int cmd_read_float(vqState* L);
int cmd_read_string(vqState* L);
int cmd_read_line(vqState* L);
int cmd_write_chr(vqState* L);
int cmd_write_short(vqState* L);
int cmd_write_int(vqState* L);
int cmd_write_float(vqState* L);
int cmd_write_string(vqState* L);
int cmd_write_line(vqState* L);

// serialise.cpp
int cmd_write_function(vqState* L);
int cmd_read_function(vqState* L);
int cmd_write_table(vqState* L);
int cmd_read_table(vqState* L);

// whole_files.cpp
int cmd_compress_file(vqState* L);
int cmd_decompress_file(vqState* L);
int cmd_crc32(vqState* L);
int cmd_define_virtual_file(vqState* L);

// directories.cpp
void dos_close_all_directories();
int cmd_open_directory(vqState* L);
int cmd_next_directory_entry(vqState* L);
int cmd_close_directory(vqState* L);
int cmd_read_directory(vqState* L);

// attributes.cpp
struct vqFileInfo;
void dos_push_info_table(vqState* L, const char* name_key, std::string_view name,
                         const vqFileInfo& info);
int cmd_get_file_attributes(vqState* L);
int cmd_set_file_attributes(vqState* L);
int cmd_exists(vqState* L);
int cmd_is_directory(vqState* L);
int cmd_file_size(vqState* L);

// copy.cpp and delete.cpp
int cmd_copy_file(vqState* L);
int cmd_delete_file(vqState* L);

// run.cpp
void dos_delete_temp_files();
int cmd_run(vqState* L);
int cmd_execute(vqState* L);
int cmd_get_temp_file_name(vqState* L);

// paths.cpp

// Makes a directory and all that is missing above it. "\" separates as "/" does; the result is the
// name with only the latter.
vqResult<std::string> dos_make_path(std::string_view name);
int cmd_file_part(vqState* L);
int cmd_path_part(vqState* L);
int cmd_full_path(vqState* L);
int cmd_match_pattern(vqState* L);
int cmd_rename(vqState* L);
int cmd_make_directory(vqState* L);
int cmd_change_directory(vqState* L);
int cmd_get_current_directory(vqState* L);
int cmd_get_volume_name(vqState* L);
int cmd_get_volume_info(vqState* L);
