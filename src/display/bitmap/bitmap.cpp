#include "display/bitmap/bitmap.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/memory.h"

namespace {

constexpr vqPixelFormat DEFAULT_FORMAT = vqPixelFormat::Bgra32;

enum : int32_t { MODE_PLATFORM_BITMAPS = 0, MODE_SCREEN_FORMAT = 2 };

struct {
    bool follows_screen = false;
    vqPixelFormat screen = DEFAULT_FORMAT;
} formats;

// Without a value the bytes are left as they come, if the vector's allocator lets them be.
template <typename Bytes = std::vector<uint8_t>>
Bytes allocate_rows(vqSize size, ptrdiff_t pitch, std::optional<uint8_t> value) {
    if (size.width < 0 || size.height < 0 || !mem_fits(int64_t{pitch} * size.height))
        throw std::bad_alloc();
    const auto count = static_cast<size_t>(pitch * size.height);
    if (value)
        return Bytes(count, *value);
    Bytes bytes;
    bytes.resize(count);
    return bytes;
}

// Rows are padded to a multiple of four pixels, so those of 4-byte pixels start on a vector.
ptrdiff_t bitmap_pitch(vqSize size, vqPixelFormat format) {
    if (std::max(size.width, size.height) > MAX_BITMAP_SIDE)
        throw std::bad_alloc();
    return (ptrdiff_t{size.width} + 3) / 4 * 4 * pix_bytes_per_pixel(format);
}

} // namespace

void gfx_set_software_mode(int32_t mode) {
    formats.follows_screen = mode == MODE_PLATFORM_BITMAPS || mode == MODE_SCREEN_FORMAT;
}

void gfx_set_screen_format(vqPixelFormat format) { formats.screen = format; }

vqPixelFormat gfx_bitmap_format() {
    return formats.follows_screen ? formats.screen : DEFAULT_FORMAT;
}

vqBitmap::vqBitmap(vqSize size, vqPixelFormat format) : vqBitmap(size, format, true) {}

vqBitmap::vqBitmap(vqSize size, vqPixelFormat format, bool clear)
    : size_(size), format_(format), pitch_(bitmap_pitch(size, format)),
      bytes_(allocate_rows<decltype(bytes_)>(size, pitch_,
                                             clear ? std::optional<uint8_t>(0) : std::nullopt)) {}

std::shared_ptr<vqBitmap> vqBitmap::uncleared(vqSize size, vqPixelFormat format) {
    std::shared_ptr<vqBitmap> bitmap(new vqBitmap(size, format, false));
    const ptrdiff_t used = ptrdiff_t{size.width} * pix_bytes_per_pixel(format);
    if (used < bitmap->pitch_)
        for (int32_t y = 0; y < size.height; ++y)
            std::fill(bitmap->view().row(y) + used, bitmap->view().row(y + 1), 0);
    return bitmap;
}

vqMask::vqMask(vqSize size, bool visible)
    : size_(size), bytes_(allocate_rows(size, pix_mask_pitch(size.width), visible ? 0xFF : 0)) {}

vqAlpha::vqAlpha(vqSize size, uint8_t value)
    : size_(size), bytes_(allocate_rows(size, size.width, value)) {}
