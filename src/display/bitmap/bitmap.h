// The three kinds of plane that pictures are made of: colour bitmaps, 1-bit masks and 8-bit alpha.
//
// Each owns its memory, knows its size and copies deeply. Each converts to the view that the pixel
// kernels take, so there is nothing to lock; memory that belongs to somebody else is just a view.
// A size that cannot be had throws std::bad_alloc, a negative one included.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/geometry.h"
#include "kernels/views.h"

constexpr int32_t MAX_BITMAP_SIDE = 65536;

// For a picture whose size follows from a transform: a larger one would take many seconds to make.
constexpr bool gfx_is_worth_rendering(vqSize size) {
    return size.area() <= 8192 * 8192 && std::max(size.width, size.height) <= MAX_BITMAP_SIDE;
}

// The WPAMODE option. Modes 0 and 2 keep bitmaps in the screen's format, any other in Bgra32.
void gfx_set_software_mode(int32_t mode);

// Called whenever a display opens on a screen.
void gfx_set_screen_format(vqPixelFormat format);

// The format of the bitmaps that are made from now on.
vqPixelFormat gfx_bitmap_format();

// Where the bytes of a bitmap come from. A large one is mapped in large pages, since an effect that
// goes down a column touches a page in every row.
void* gfx_allocate_pixels(size_t bytes);
void gfx_release_pixels(void* block, size_t bytes);

// An allocator of pixels that leaves what it constructs without arguments as it finds it.
template <typename T>
struct vqUnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = vqUnclearedAllocator<U>;
    };

    T* allocate(size_t count) {
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(gfx_allocate_pixels(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept {
        gfx_release_pixels(block, count * sizeof(T));
    }

    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
};

class vqBitmap {
public:
    // Black.
    explicit vqBitmap(vqSize size, vqPixelFormat format = gfx_bitmap_format());

    // For a caller that writes every pixel straight away: only the padding of the rows is cleared.
    static std::shared_ptr<vqBitmap> uncleared(vqSize size, vqPixelFormat format);

    vqSize size() const { return size_; }
    int32_t width() const { return size_.width; }
    int32_t height() const { return size_.height; }
    vqRect bounds() const { return rect_of(size_); }
    vqPixelFormat format() const { return format_; }

    vqPixelView view() { return {bytes_.data(), size_, pitch_, format_}; }
    vqConstPixelView view() const { return {bytes_.data(), size_, pitch_, format_}; }
    operator vqPixelView() { return view(); }
    operator vqConstPixelView() const { return view(); }

private:
    vqBitmap(vqSize size, vqPixelFormat format, bool clear);

    vqSize size_;
    vqPixelFormat format_;
    ptrdiff_t pitch_;
    std::vector<uint8_t, vqUnclearedAllocator<uint8_t>> bytes_;
};

class vqMask {
public:
    explicit vqMask(vqSize size, bool visible = false);

    vqSize size() const { return size_; }
    vqRect bounds() const { return rect_of(size_); }

    vqMaskView view() { return {bytes_.data(), size_, pix_mask_pitch(size_.width)}; }
    vqConstMaskView view() const { return {bytes_.data(), size_, pix_mask_pitch(size_.width)}; }
    operator vqMaskView() { return view(); }
    operator vqConstMaskView() const { return view(); }

private:
    vqSize size_;
    std::vector<uint8_t> bytes_;
};

// Also any other plane of one byte a pixel, such as coverage. Its rows have no gaps.
class vqAlpha {
public:
    explicit vqAlpha(vqSize size, uint8_t value = 0);

    vqSize size() const { return size_; }
    vqRect bounds() const { return rect_of(size_); }

    vqAlphaView view() { return {bytes_.data(), size_, size_.width}; }
    vqConstAlphaView view() const { return {bytes_.data(), size_, size_.width}; }
    operator vqAlphaView() { return view(); }
    operator vqConstAlphaView() const { return view(); }

private:
    vqSize size_;
    std::vector<uint8_t> bytes_;
};

inline std::shared_ptr<vqBitmap> gfx_bitmap_new(vqSize size) {
    return std::make_shared<vqBitmap>(size);
}

inline std::shared_ptr<vqMask> gfx_mask_new(vqSize size, bool visible = false) {
    return std::make_shared<vqMask>(size, visible);
}

inline std::shared_ptr<vqAlpha> gfx_chunky_new(vqSize size, uint8_t value = 0) {
    return std::make_shared<vqAlpha>(size, value);
}

// The view of a plane that may be absent; an empty view when it is.
template <typename Plane>
auto view_of(Plane* plane) {
    return plane ? plane->view() : decltype(plane->view()){};
}

template <typename Plane>
auto view_of(const std::shared_ptr<Plane>& plane) {
    return view_of(plane.get());
}
