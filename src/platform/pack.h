// Packed files: a magic of four bytes, four reserved bytes, and one zlib stream. Both directions
// work in constant memory, return the size of what they wrote, and leave a partial new file behind
// when they fail; a file that was there before stays as it was.
#pragma once

#include <string_view>

#include "base/chunks.h"
#include "base/error.h"

constexpr uint32_t PACKED_FILE_MAGIC = fourcc("VQPK");
constexpr uint32_t PACKED_APPLET_MAGIC = fourcc("VQZ\0");

vqResult<int64_t> pack_compress_file(uint32_t magic, std::string_view source,
                                     std::string_view destination);

// The packed data starts at `offset` in the source.
vqResult<int64_t> pack_decompress_stream(uint32_t magic, std::string_view source,
                                         std::string_view destination, int64_t offset = 0);
