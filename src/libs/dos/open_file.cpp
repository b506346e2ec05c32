#include "libs/dos/open_file.h"

#include "base/memory.h"
#include "libs/dos/commands.h"
#include "libs/dos/dos_library.h"

namespace {

vqObjectList<vqDosFile> dos_file_list(ERR_FILE_HANDLE_NOT_FOUND);
vqIOMode dos_io_mode = IO_BUFFERED;

vqResult<vqFileMode> stream_mode_of(int32_t mode) {
    switch (mode) {
    case MODE_READ:
        return vqFileMode::Read;
    case MODE_WRITE:
        return vqFileMode::Create;
    case MODE_READWRITE:
        return vqFileMode::ReadWrite;
    default:
        return ERR_WRONG_USAGE;
    }
}

// The identifier is free afterwards, even when the last bytes could not be written.
vqError close_file(vqDosFile& file) {
    const vqError outcome = file_close(file.stream);
    dos_file_list.remove(file.id);
    return outcome;
}

vqResult<vqDosFile*> only_file_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return dos_find_file(rt_get_object_id_arg(L, 1));
}

} // namespace

size_t dos_count_files() { return dos_file_list.size(); }

// A failure that the program was told of already is not told again.
vqError dos_flush_all_files() {
    vqError failure = VQ_OK;
    for (vqDosFile& file : dos_file_list.all()) {
        const bool told = file_failure_told(file.stream);
        if (!file_flush(file.stream) && !told)
            failure = ERR_SHORT_WRITE;
    }
    return failure;
}

void dos_close_all_files() {
    for (vqDosFile& file : dos_file_list.all()) {
        // Nobody is left to hear of a failure, and the final report must keep its text.
        const std::string error_text = rt_error_text_buf();
        if (file_close(file.stream) != VQ_OK)
            rt_set_error_text(error_text);
    }
    dos_file_list.clear();
}

vqResult<vqDosFile*> dos_find_file(vqObjectId id) { return dos_file_list.require(id); }

vqResult<vqDosFile*> dos_find_readable_file(vqObjectId id) {
    vqDosFile* file = VQ_TRY(dos_find_file(id));
    if (file->mode == MODE_WRITE)
        return ERR_FILE_WRITE_ONLY;
    return file;
}

vqResult<vqDosFile*> dos_find_writable_file(vqObjectId id) {
    vqDosFile* file = VQ_TRY(dos_find_file(id));
    if (file->mode == MODE_READ)
        return ERR_FILE_READ_ONLY;
    return file;
}

vqError dos_file_write(vqDosFile& file, vqByteView bytes) {
    const size_t count =
        dos_io_mode == IO_BUFFERED ? file_write(file.stream, bytes) : dos_write(file.stream, bytes);
    file.position += count;
    file.length = std::max(file.length, file.position);
    return count == bytes.size() ? VQ_OK : ERR_SHORT_WRITE;
}

vqError dos_file_read_available(vqDosFile& file, std::span<uint8_t> buffer) {
    const size_t count = dos_io_mode == IO_BUFFERED ? file_read(file.stream, buffer)
                                                    : file_read_raw(file.stream, buffer);
    file.position += count;
    return count == buffer.size() ? VQ_OK : ERR_SHORT_READ;
}

vqError dos_file_read(vqDosFile& file, std::span<uint8_t> buffer) {
    if (std::ssize(buffer) > file.remaining())
        return ERR_READ_PAST_END;
    return dos_file_read_available(file, buffer);
}

vqResult<vqBytes> dos_file_read_bytes(vqDosFile& file, int64_t count) {
    if (count > file.remaining())
        return ERR_READ_PAST_END;
    vqBytes bytes = mem_alloc(count);
    VQ_TRY(dos_file_read(file, bytes));
    return bytes;
}

vqResult<double> dos_file_read_double(vqDosFile& file) {
    return std::bit_cast<double>(VQ_TRY(dos_file_read_integer<uint64_t>(file)));
}

vqError dos_file_write_double(vqDosFile& file, double value) {
    return dos_file_write_integer(file, std::bit_cast<uint64_t>(value));
}

// OpenFile(id, name[, mode])
int cmd_open_file(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const int32_t mode = to_int32(vm_opt_number(L, 3, MODE_READ));
    const vqFileMode stream_mode = VQ_TRY(stream_mode_of(mode));
    const std::string name =
        mode == MODE_READ ? rt_get_filename_arg(L, 2) : std::string(dos_name_arg(L, 2));
    if (name.empty())
        return ERR_WRONG_USAGE;
    if (vqDosFile* previous = dos_file_list.find(id))
        VQ_TRY(close_file(*previous));

    rt_print_progress(MSG_OPENING_FILE, name);
    vqResult<vqFileHandle> stream = file_open(name, stream_mode);
    if (!stream)
        return error_with_text(ERR_READ_FILE, name);
    vqDosFile& file = dos_file_list.add(id);
    file.mode = static_cast<vqOpenMode>(mode);
    file.stream = std::move(*stream);
    file_seek(file.stream, 0, vqSeek::End);
    file.length = file_seek(file.stream, 0);
    rt_print_done();
    return rt_return_new_id(L, id);
}

// CloseFile(id)
int cmd_close_file(vqState* L) { return close_file(*VQ_TRY(only_file_arg(L))); }

// SetIOMode(mode)
int cmd_set_io_mode(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t mode = to_int32(vm_check_number(L, 1));
    if (mode != IO_BUFFERED && mode != IO_UNBUFFERED)
        return ERR_WRONG_USAGE;
    dos_io_mode = static_cast<vqIOMode>(mode);
    return 0;
}

// Seek(id, position)
int cmd_seek(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int64_t wanted = to_int64(vm_check_number(L, 2));
    vqDosFile* file = VQ_TRY(dos_find_file(id));
    const int64_t position = wanted == SEEK_TO_END ? file->length : wanted;
    if (position < 0 || position > file->length)
        return ERR_INVALID_SEEK;
    file_seek(file->stream, position);
    file->position = position;
    return 0;
}

// FilePos(id)
int cmd_file_pos(vqState* L) { return rt_return_number(L, VQ_TRY(only_file_arg(L))->position); }

// FileLength(id)
int cmd_file_length(vqState* L) { return rt_return_number(L, VQ_TRY(only_file_arg(L))->length); }

// Eof(id)
int cmd_eof(vqState* L) { return rt_return_number(L, VQ_TRY(only_file_arg(L))->remaining() <= 0); }

// FlushFile(id)
int cmd_flush_file(vqState* L) {
    return file_flush(VQ_TRY(only_file_arg(L))->stream) ? VQ_OK : ERR_SHORT_WRITE;
}
