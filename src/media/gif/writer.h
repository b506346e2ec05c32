// The GIF89a writer, for one picture or an animation that loops for ever.
//
// Every frame brings its own palette. An optimised frame is cut down to the rectangle that differs
// from what a viewer already shows, and the pixels in there that stay are written as transparent.
#pragma once

#include <memory>
#include <string_view>

#include "base/bytes.h"
#include "base/error.h"
#include "media/pixels.h"
#include "platform/file.h"

// What the last colour of a frame's palette stands for.
enum class vqGIFLastColor {
    Opaque,      // a colour like the others; such a frame is always written whole
    Unchanged,   // the pixel of the frame before, or a hole where there is none
    Transparent, // a hole; the frame is wiped before the next one is shown
};

struct vqGIFIndexedFrame {
    vqByteView indices;               // one for each pixel of the writer's size
    std::span<const uint32_t> colors; // 1 to 256, 0x00RRGGBB; every index lies within
    vqGIFLastColor last_color = vqGIFLastColor::Unchanged;
    int32_t delay_ms = 0;
    bool optimize = false;
};

struct vqGIFWriter;

// A writer that is only dropped leaves its file unfinished (see file_create_whole for the other
// way).
struct vqGIFWriterDeleter {
    void operator()(vqGIFWriter* writer) const;
};
using vqGIFWriterPtr = std::unique_ptr<vqGIFWriter, vqGIFWriterDeleter>;

// All three give ERR_WRITE_FILE with the name. A side outside 1 to 65535 is ERR_WRONG_USAGE.
vqResult<vqGIFWriterPtr> gif_open_writer(std::string_view name, vqSize size,
                                         vqWriting writing = vqWriting::AsItGoes);
vqError gif_write_frame(vqGIFWriter& writer, const vqGIFIndexedFrame& frame);
vqError gif_close_writer(vqGIFWriterPtr writer);
