// The walker for IFF and RIFF files, which differ only in the byte order of a chunk's size.
//
// A chunk is a four-letter id, a 32-bit size, the body, and a pad byte when the size is odd. Sizes
// are not trusted: a body is cut at the end of the view, and the chunk says when that happened.
#pragma once

#include <optional>

#include "base/bytes.h"

constexpr uint32_t fourcc(const char (&id)[5]) {
    return uint32_t(id[0]) << 24 | uint32_t(id[1]) << 16 | uint32_t(id[2]) << 8 | uint32_t(id[3]);
}

struct vqChunk {
    uint32_t id = 0;
    uint32_t declared_size = 0;
    size_t offset = 0; // of the body, in the walker's view
    vqByteView body;

    bool truncated() const { return body.size() < declared_size; }

    // The body of a FORM, RIFF or LIST is a type followed by further chunks.
    uint32_t form_type() const { return vqByteReader(body).be32(); }
    vqByteView form_contents() const { return body.size() < 4 ? vqByteView{} : body.subspan(4); }
};

class vqChunkWalker {
public:
    static vqChunkWalker iff(vqByteView bytes) { return {bytes, std::endian::big}; }
    static vqChunkWalker riff(vqByteView bytes) { return {bytes, std::endian::little}; }

    // Nothing once there is no room for another header.
    std::optional<vqChunk> next();

    // The next chunk with this id.
    std::optional<vqChunk> find(uint32_t id);

private:
    vqChunkWalker(vqByteView bytes, std::endian order) : reader_(bytes), order_(order) {}

    vqByteReader reader_;
    std::endian order_;
};
