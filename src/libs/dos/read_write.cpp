// The commands that move numbers, strings and lines to and from an open file.
#include "libs/dos/commands.h"
#include "libs/dos/open_file.h"

namespace {

vqResult<vqDosFile*> only_readable_file_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return dos_find_readable_file(rt_get_object_id_arg(L, 1));
}

template <std::integral T>
int read_integer(vqState* L) {
    vqDosFile* file = VQ_TRY(only_readable_file_arg(L));
    const auto bits = VQ_TRY(dos_file_read_integer<std::make_unsigned_t<T>>(*file));
    return rt_return_number(L, static_cast<T>(bits));
}

template <std::unsigned_integral T>
int write_integer(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const T value = static_cast<T>(vm_check_int(L, 2));
    return dos_file_write_integer(*VQ_TRY(dos_find_writable_file(id)), value);
}

} // namespace

// ReadChr(id)
int cmd_read_chr(vqState* L) { return read_integer<uint8_t>(L); }

// ReadShort(id)
int cmd_read_short(vqState* L) { return read_integer<uint16_t>(L); }

// ReadInt(id)
int cmd_read_int(vqState* L) { return read_integer<int32_t>(L); }

// ReadFloat(id)
int cmd_read_float(vqState* L) {
    vqDosFile* file = VQ_TRY(only_readable_file_arg(L));
    return rt_return_number(L, VQ_TRY(dos_file_read_double(*file)));
}

// ReadString(id, length)
int cmd_read_string(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t length = to_int32(vm_check_number(L, 2));
    vqDosFile* file = VQ_TRY(dos_find_readable_file(id));
    const vqBytes bytes = VQ_TRY(dos_file_read_bytes(*file, length));
    return rt_return_string(L, text_of(bytes));
}

// ReadLine(id)
int cmd_read_line(vqState* L) {
    vqDosFile* file = VQ_TRY(only_readable_file_arg(L));
    std::string line;
    uint8_t byte = 0;
    do {
        VQ_TRY(dos_file_read(*file, {&byte, 1}));
        if (byte != '\n' && byte != '\r')
            line += static_cast<char>(byte);
    } while (byte != '\n' && file->remaining() > 0);
    // An empty line is one NUL byte, and compiled scripts test for that.
    if (line.empty())
        line += '\0';
    return rt_return_string(L, line);
}

// WriteChr(id, value)
int cmd_write_chr(vqState* L) { return write_integer<uint8_t>(L); }

// WriteShort(id, value)
int cmd_write_short(vqState* L) { return write_integer<uint16_t>(L); }

// WriteInt(id, value)
int cmd_write_int(vqState* L) { return write_integer<uint32_t>(L); }

// WriteFloat(id, value)
int cmd_write_float(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const double value = vm_check_number(L, 2);
    return dos_file_write_double(*VQ_TRY(dos_find_writable_file(id)), value);
}

// WriteString(id, string, length)
int cmd_write_string(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const std::string_view text = vm_check_string(L, 2);
    const uint32_t length = to_int32(vm_check_number(L, 3));
    if (length > text.size())
        return ERR_STRING_LENGTH;
    return dos_file_write(*VQ_TRY(dos_find_writable_file(id)), bytes_of(text.substr(0, length)));
}

// WriteLine(id, string)
int cmd_write_line(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const std::string_view text = text_until_nul(vm_check_string(L, 2));
    vqDosFile* file = VQ_TRY(dos_find_writable_file(id));
    VQ_TRY(dos_file_write(*file, bytes_of(text)));
    return dos_file_write(*file, bytes_of("\n"));
}
