#include "libs/dos/dos_library.h"

#include "libs/dos/commands.h"
#include "libs/dos/open_file.h"

namespace {

constexpr vqLibReg COMMANDS[] = {
    {"OpenFile", cmd_open_file},
    {"Eof", cmd_eof},
    {"ReadChr", cmd_read_chr},
    {"ReadLine", cmd_read_line},
    {"ReadString", cmd_read_string},
    {"Seek", cmd_seek},
    {"WriteChr", cmd_write_chr},
    {"WriteLine", cmd_write_line},
    {"WriteString", cmd_write_string},
    {"Exists", cmd_exists},
    {"FileSize", cmd_file_size},
    {"PathPart", cmd_path_part},
    {"FilePart", cmd_file_part},
    {"MakeDirectory", cmd_make_directory},
    {"GetVolumeInfo", cmd_get_volume_info},
    {"DeleteFile", cmd_delete_file},
    {"Execute", cmd_execute},
    {"Run", cmd_run},
    {"ChangeDirectory", cmd_change_directory},
    {"GetVolumeName", cmd_get_volume_name},
    {"CloseFile", cmd_close_file},
    {"ReadDirectory", cmd_read_directory},
    {"FullPath", cmd_full_path},
    {"CopyFile", cmd_copy_file},
    {"Rename", cmd_rename},
    {"IsDirectory", cmd_is_directory},
    {"CRC32", cmd_crc32},
    {"WriteShort", cmd_write_short},
    {"WriteInt", cmd_write_int},
    {"WriteFloat", cmd_write_float},
    {"ReadShort", cmd_read_short},
    {"ReadInt", cmd_read_int},
    {"ReadFloat", cmd_read_float},
    {"FilePos", cmd_file_pos},
    {"MatchPattern", cmd_match_pattern},
    {"FlushFile", cmd_flush_file},
    {"SetIOMode", cmd_set_io_mode},
    {"GetFileAttributes", cmd_get_file_attributes},
    {"SetFileAttributes", cmd_set_file_attributes},
    {"GetTempFileName", cmd_get_temp_file_name},
    {"FileLength", cmd_file_length},
    {"CompressFile", cmd_compress_file},
    {"DecompressFile", cmd_decompress_file},
    {"OpenDirectory", cmd_open_directory},
    {"CloseDirectory", cmd_close_directory},
    {"NextDirectoryEntry", cmd_next_directory_entry},
    {"WriteFunction", cmd_write_function},
    {"ReadFunction", cmd_read_function},
    {"DefineVirtualFile", cmd_define_virtual_file},
    {"ReadTable", cmd_read_table},
    {"WriteTable", cmd_write_table},
    {"GetCurrentDirectory", cmd_get_current_directory},
};

// The attributes that are given as plain numbers are never reported, and ignored when set.
constexpr vqConstantDef CONSTANTS[] = {
    {"FREESPACE", FREESPACE},
    {"USEDSPACE", USEDSPACE},
    {"EOF", SEEK_TO_END},
    {"MODE_READWRITE", MODE_READWRITE},
    {"MODE_WRITE", MODE_WRITE},
    {"MODE_READ", MODE_READ},
    {"COPYFILE_STATUS", COPYFILE_STATUS},
    {"COPYFILE_OVERWRITE", COPYFILE_OVERWRITE},
    {"COPYFILE_UNPROTECT", COPYFILE_UNPROTECT},
    {"DELETEFILE_STATUS", DELETEFILE_STATUS},
    {"DELETEFILE_UNPROTECT", DELETEFILE_UNPROTECT},
    {"IO_BUFFERED", IO_BUFFERED},
    {"IO_UNBUFFERED", IO_UNBUFFERED},
    {"FILEATTR_NORMAL", FILEATTR_NORMAL},
    {"FILEATTR_READ_USR", FILEATTR_READ_USR},
    {"FILEATTR_WRITE_USR", FILEATTR_WRITE_USR},
    {"FILEATTR_DELETE_USR", FILEATTR_DELETE_USR},
    {"FILEATTR_EXECUTE_USR", FILEATTR_EXECUTE_USR},
    {"FILEATTR_READ_GRP", 512},
    {"FILEATTR_WRITE_GRP", 1024},
    {"FILEATTR_EXECUTE_GRP", 2048},
    {"FILEATTR_READ_OTH", 4096},
    {"FILEATTR_WRITE_OTH", 8192},
    {"FILEATTR_EXECUTE_OTH", 16384},
    {"FILEATTR_PURE", FILEATTR_PURE},
    {"FILEATTR_ARCHIVE", FILEATTR_ARCHIVE},
    {"FILEATTR_SCRIPT", FILEATTR_SCRIPT},
    {"FILEATTR_HIDDEN", 128},
    {"FILEATTR_SYSTEM", 256},
    {"FILEATTR_READONLY", 32768},
    {"DOSTYPE_FILE", DOSTYPE_FILE},
    {"DOSTYPE_DIRECTORY", DOSTYPE_DIRECTORY},
};

int file_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqDosFile* file = VQ_TRY(dos_find_file(id));
    return attribute == ATTRMODE ? rt_return_number(L, file->mode) : ERR_UNKNOWN_ATTRIBUTE;
}

} // namespace

vqError dos_library_open(vqState* L) {
    rt_register_library(L, "dos", COMMANDS, CONSTANTS);
    rt_register_attributes(vqObjectType::File, file_attribute, dos_count_files);
    rt_register_attributes(vqObjectType::Directory, nullptr, dos_count_directories);
    return VQ_OK;
}

void dos_free_all() {
    dos_close_all_files();
    dos_delete_temp_files();
    dos_close_all_directories();
}
