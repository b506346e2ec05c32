/*
 * Squeezes a file into a packed one, or unpacks it again, by pumping blocks of 16384 bytes through
 * zlib. Both entry points fill a Transfer with an open source and destination, settle the header,
 * and start the zlib stream before the first block. Then read_block and convert_block take turns
 * until the stream has ended, and finish closes the destination and gives its size. An error on
 * the way returns at once, before finish is reached.
 */
#include "platform/pack.h"

#define ZLIB_CONST
#include <zlib.h>

#include "base/scope.h"
#include "platform/file.h"

namespace {

constexpr size_t BLOCK_SIZE = 16384;
constexpr int64_t RESERVED_BYTES = 4;

// Z_BUF_ERROR has no case here, because convert_block does not take it for a failure.
vqError pack_zlib_error(int result) {
    switch (result) {
    case Z_VERSION_ERROR:
        return ERR_ZLIB_VERSION;
    case Z_MEM_ERROR:
        return ERR_OUT_OF_MEMORY;
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
        return ERR_ZLIB_DATA;
    case Z_STREAM_ERROR:
        return ERR_ZLIB_STREAM;
    case Z_ERRNO:
        return ERR_ZLIB_IO;
    default:
        return ERR_UNKNOWN_CODE;
    }
}

// Two files with a zlib stream between them.
struct Transfer {
    vqFileHandle source;
    vqFileHandle destination;
    // The zeroed members make zlib use its own allocator; inflateInit also wants them set
    // beforehand.
    z_stream zlib{};
    vqBytes input = vqBytes(BLOCK_SIZE);
    vqBytes output = vqBytes(BLOCK_SIZE);

    vqError read_block() {
        const size_t count = file_read(source, input);
        zlib.next_in = input.data();
        zlib.avail_in = static_cast<uInt>(count);
        // A short block is normal at the end of the file and an error anywhere else. A count of 0
        // passes, so a caller that needs data looks at avail_in.
        return count < BLOCK_SIZE && !file_eof(source) ? ERR_SHORT_READ : VQ_OK;
    }

    // Runs `step` until it has used up the block, and returns its last result.
    vqResult<int> convert_block(int (*step)(z_streamp, int), int flush) {
        int result = Z_OK;
        do {
            zlib.next_out = output.data();
            zlib.avail_out = BLOCK_SIZE;
            result = step(&zlib, flush);
            // Z_BUF_ERROR must not end the loop with an error. When the last of the input fills
            // the output to exactly 16384 bytes, avail_out is 0 and one more call follows, which
            // may have nothing left to do.
            if (result == Z_MEM_ERROR || result == Z_DATA_ERROR || result == Z_NEED_DICT)
                return pack_zlib_error(result);
            // zlib has moved next_out past the bytes it made, so this view holds just those, and
            // may be empty.
            const vqByteView made(output.data(), zlib.next_out);
            if (file_write(destination, made) != made.size())
                return ERR_SHORT_WRITE;
        } while (zlib.avail_out == 0);
        return result;
    }

    vqResult<int64_t> finish() {
        // The position has to be read while the file is still open. For a packed file it includes
        // the 8 bytes of the header.
        const int64_t size = file_position(destination);
        VQ_TRY(file_close(destination));
        return size;
    }
};

} // namespace

vqResult<int64_t> pack_compress_file(uint32_t magic, std::string_view source,
                                     std::string_view destination) {
    Transfer transfer;
    transfer.source = VQ_TRY(file_open(source));
    transfer.destination = VQ_TRY(file_create_whole(destination));
    file_write_be32(transfer.destination, magic);
    // Fills the four reserved bytes, which unpacking skips unread.
    file_write_be32(transfer.destination, 0);

    if (const int result = deflateInit(&transfer.zlib, Z_DEFAULT_COMPRESSION); result != Z_OK)
        return pack_zlib_error(result);
    // Set up after the init has succeeded, so the stream is released on each later return but not
    // after a failed init.
    const vqScopeExit end_stream([&] { deflateEnd(&transfer.zlib); });
    do {
        VQ_TRY(transfer.read_block());
        // file_eof is asked after the read, so the block that reaches the end is the one that
        // finishes the stream. An empty source also passes here once and becomes a complete, empty
        // zlib stream.
        VQ_TRY(transfer.convert_block(deflate, file_eof(transfer.source) ? Z_FINISH : Z_NO_FLUSH));
    } while (!file_eof(transfer.source));
    return transfer.finish();
}

vqResult<int64_t> pack_decompress_stream(uint32_t magic, std::string_view source,
                                         std::string_view destination, int64_t offset) {
    Transfer transfer;
    transfer.source = VQ_TRY(file_open(source));
    file_seek(transfer.source, offset);
    if (file_read_be32(transfer.source) != magic)
        return ERR_UNKNOWN_COMPRESSION;
    file_seek(transfer.source, RESERVED_BYTES, vqSeek::Current);
    // Created after the check of the magic, so a source of another kind leaves the destination
    // untouched.
    transfer.destination = VQ_TRY(file_create_whole(destination));

    if (const int result = inflateInit(&transfer.zlib); result != Z_OK)
        return pack_zlib_error(result);
    const vqScopeExit end_stream([&] { inflateEnd(&transfer.zlib); });
    for (int result = Z_OK; result != Z_STREAM_END;) {
        VQ_TRY(transfer.read_block());
        // The source has ended before its zlib stream did. Without this test a truncated file
        // would keep the loop running for ever, as inflate makes no progress without input.
        if (transfer.zlib.avail_in == 0)
            return ERR_ZLIB_DATA;
        result = VQ_TRY(transfer.convert_block(inflate, Z_NO_FLUSH));
    }
    return transfer.finish();
}
