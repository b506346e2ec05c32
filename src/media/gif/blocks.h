// The structure of a GIF file: a logical screen, then images, each after the extensions that apply
// to it. Still pictures and animations are both read through this.
#pragma once

#include "base/error.h"
#include "media/gif/lzw.h"
#include "media/pixels.h"

constexpr uint8_t GIF_EXTENSION = 0x21;
constexpr uint8_t GIF_IMAGE = 0x2C;
constexpr uint8_t GIF_TRAILER = 0x3B;
constexpr uint8_t GIF_GRAPHIC_CONTROL = 0xF9;
constexpr uint8_t GIF_APPLICATION = 0xFF;

constexpr uint8_t GIF_HAS_COLOR_TABLE = 0x80;  // in the screen's and an image's packed byte
constexpr uint8_t GIF_HAS_TRANSPARENCY = 0x01; // in the graphic control's
constexpr int GIF_DISPOSAL_SHIFT = 2;

// What becomes of an image's rectangle before the next is drawn. Any other value keeps it too.
enum class vqGIFDisposal : uint8_t { Unspecified, Keep, Background, Previous };

struct vqGIFScreen {
    vqSize size;
    uint8_t background = 0;
    vqByteView colors; // red, green, blue; empty without a table
};

struct vqGIFImage {
    vqRect rect; // may reach beyond the screen
    vqGIFDisposal disposal = vqGIFDisposal::Unspecified;
    uint16_t delay = 0; // in hundredths of a second
    std::optional<uint8_t> transparent;
    bool interlaced = false;
    vqByteView colors; // the local table, if any
    int min_code_size = 0;
    vqBytes codes;
};

bool gif_has_signature(vqByteView file);

// Nothing when the header is wrong or cut off, or the screen is empty.
std::optional<vqGIFScreen> gif_read_screen(vqByteReader& reader);

// Nothing at the trailer or the end of the file; ERR_IMAGE_FORMAT when it ends inside a block.
vqResult<std::optional<vqGIFImage>> gif_read_image(vqByteReader& reader);

// The image's indices with the rows from the top; nothing when they are damaged.
std::optional<vqBytes> gif_image_indices(const vqGIFImage& image, vqLZWFullTable full_table);

// Calls `visit(indices, offset)` for each row of an image as far as it lies on the screen; the
// offset counts pixels from the screen's first.
template <typename Visit>
void gif_for_visible_rows(vqRect image, vqByteView indices, vqSize screen, Visit visit) {
    const vqRect visible = rect_intersect(image, rect_of(screen));
    for (int64_t y = 0; y < visible.height; ++y)
        visit(indices.subspan(y * image.width, visible.width),
              (visible.y + y) * screen.width + visible.x);
}
