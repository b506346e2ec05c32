// Commands that take a file by name and need no identifier for it.
#include <zlib.h>

#include "libs/dos/commands.h"
#include "platform/file.h"
#include "platform/pack.h"
#include "platform/waits.h"

namespace {
constexpr size_t CHECKSUM_BLOCK_SIZE = 65536;
}

// CompressFile(source, destination)
int cmd_compress_file(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view source = dos_name_arg(L, 1);
    const std::string_view destination = dos_name_arg(L, 2);
    return rt_return_number(L, VQ_TRY(pack_compress_file(PACKED_FILE_MAGIC, source, destination)));
}

// DecompressFile(source, destination)
int cmd_decompress_file(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view source = dos_name_arg(L, 1);
    const std::string_view destination = dos_name_arg(L, 2);
    // The magic is the one that CompressFile passes, so the two commands have to change together.
    return rt_return_number(L,
                            VQ_TRY(pack_decompress_stream(PACKED_FILE_MAGIC, source, destination)));
}

// CRC32(name)
int cmd_crc32(vqState* L) {
    const std::string_view name = VQ_TRY(dos_only_name_arg(L));
    vqFileHandle file = VQ_TRY(file_open(name));
    vqBytes block(CHECKSUM_BLOCK_SIZE);
    uLong checksum = 0;
    // crc32_z takes the sum so far, so the blocks together give the checksum of the whole file. An
    // empty file gives 0.
    while (const size_t count = file_read_raw(file, block)) {
        checksum = crc32_z(checksum, block.data(), count);
        if (plat_pump_if_due())
            return ERR_USER_ABORT;
    }
    // A count of 0 ends the loop after a failed read too, so the two cases are told apart here.
    return file_read_failed(file) ? ERR_SHORT_READ : rt_return_number(L, checksum);
}

// DefineVirtualFile(holding_file, offset, length, name)
int cmd_define_virtual_file(vqState* L) {
    rt_check_arg_count(L, 4, 4);
    const std::string_view holder = dos_name_arg(L, 1);
    // Both are 64 bits wide, and the test below subtracts from INT64_MAX because offset + length
    // could overflow. With a length of 10 the largest offset is INT64_MAX - 10. The length is
    // tested first, since subtracting a negative one would overflow as well.
    const int64_t offset = to_int64(vm_check_number(L, 2));
    const int64_t length = to_int64(vm_check_number(L, 3));
    const std::string_view name = dos_name_arg(L, 4);
    // The whole range must be positions that a file can have.
    if (length <= 0 || offset < 0 || offset > INT64_MAX - length || holder.empty())
        return ERR_WRONG_USAGE;
    return rt_return_string(L, rt_applet_chunk_path(name, offset, length, holder));
}
