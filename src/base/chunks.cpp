/*
 * Steps through chunks that follow one another. next() reads a header and its body and leaves the
 * reader at the following header, and find() repeats that until the id matches or the data runs
 * out.
 */
#include "base/chunks.h"

#include <algorithm>

std::optional<vqChunk> vqChunkWalker::next() {
    constexpr size_t HEADER_SIZE = 8;
    if (reader_.remaining() < HEADER_SIZE)
        return std::nullopt;

    vqChunk chunk;
    // The id is read in big order for both formats, to match fourcc(); only the size follows
    // order_.
    chunk.id = reader_.be32();
    chunk.declared_size = reader_.integer<uint32_t>(order_);
    chunk.offset = reader_.position();
    chunk.body = reader_.take(std::min<size_t>(chunk.declared_size, reader_.remaining()));
    // A size of 5 skips one pad byte and a size of 6 none. If the pad is missing at the end of the
    // data, the reader just stays at the end and the next call returns nothing.
    reader_.skip(chunk.declared_size % 2);
    return chunk;
}

// Searches forward only: the chunks passed over are gone, so ids must be asked for in file order.
std::optional<vqChunk> vqChunkWalker::find(uint32_t id) {
    std::optional<vqChunk> chunk = next();
    while (chunk && chunk->id != id)
        chunk = next();
    return chunk;
}
