#include "display/bitmap/bitmap.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <optional>
#include <span>

#include "base/memory.h"
#include "host/memory.h"

namespace {

constexpr vqPixelFormat DEFAULT_FORMAT = vqPixelFormat::Bgra32;

// A block that can fill a large page.
constexpr size_t LARGE_BLOCK = HOST_LARGE_PAGE;

// The last large blocks that were given back, the oldest first, up to a few pictures of the size of
// a large screen. One of the same size serves the next picture, where a new mapping would fault in
// every page again.
constexpr size_t SPARE_BLOCKS = 4;
constexpr size_t SPARE_BYTES = size_t{64} << 20;

struct SpareBlock {
    void* block;
    size_t bytes;
};

// Left as they are at exit, so that nothing is torn down before the last picture goes.
struct {
    std::mutex lock;
    std::array<SpareBlock, SPARE_BLOCKS> kept;
    size_t count = 0;
    size_t bytes = 0;
} spare_blocks;

// The spares, with the lock held.
std::span<SpareBlock> spares() { return std::span(spare_blocks.kept).first(spare_blocks.count); }

// Takes the spare at `index` out of the list, with the lock held.
SpareBlock remove_spare(size_t index) {
    const std::span<SpareBlock> kept = spares();
    const SpareBlock removed = kept[index];
    std::shift_left(kept.begin() + index, kept.end(), 1);
    --spare_blocks.count;
    spare_blocks.bytes -= removed.bytes;
    return removed;
}

void unmap_oldest_spare() {
    const SpareBlock oldest = remove_spare(0);
    host_unmap_memory(oldest.block, oldest.bytes);
}

// A spare block of `bytes`, or else a new mapping, for which the spares make room if need be.
void* take_large_block(size_t bytes) {
    const std::scoped_lock lock(spare_blocks.lock);
    const std::span<SpareBlock> kept = spares();
    const auto spare = std::ranges::find(kept, bytes, &SpareBlock::bytes);
    if (spare != kept.end())
        return remove_spare(spare - kept.begin()).block;
    void* block = host_map_large_block(bytes);
    while (block == nullptr && spare_blocks.count > 0) {
        unmap_oldest_spare();
        block = host_map_large_block(bytes);
    }
    return block;
}

void give_back_large_block(void* block, size_t bytes) {
    if (bytes > SPARE_BYTES)
        return host_unmap_memory(block, bytes);
    const std::scoped_lock lock(spare_blocks.lock);
    while (spare_blocks.count == SPARE_BLOCKS || spare_blocks.bytes + bytes > SPARE_BYTES)
        unmap_oldest_spare();
    spare_blocks.kept[spare_blocks.count++] = {block, bytes};
    spare_blocks.bytes += bytes;
}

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

void* gfx_allocate_pixels(size_t bytes) {
    if (bytes < LARGE_BLOCK)
        return ::operator new(bytes);
    void* block = take_large_block(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void gfx_release_pixels(void* block, size_t bytes) {
    if (bytes < LARGE_BLOCK)
        ::operator delete(block);
    else
        give_back_large_block(block, bytes);
}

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
