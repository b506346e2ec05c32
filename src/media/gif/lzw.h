// The variable-length LZW coding of a GIF image's colour indices.
#pragma once

#include <optional>

#include "base/bytes.h"

// What a decoder makes of codes that go on with a full table and no clear code.
enum class vqLZWFullTable { Damaged, Allowed };

// Exactly `count` indices from the joined sub-blocks of an image; nothing when they are damaged or
// end early. Whatever follows the last index is not looked at.
std::optional<vqBytes> gif_lzw_decode(vqByteView codes, int min_code_size, int64_t count,
                                      vqLZWFullTable full_table);

// Appends the data sub-blocks for at least one index, and the empty block that ends them.
void gif_lzw_encode(vqByteWriter& out, vqByteView indices, int min_code_size);
