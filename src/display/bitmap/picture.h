// A picture is a bitmap with the mask or alpha plane that says where it is transparent.
//
// Copying a vqPicture shares its planes, and two pictures are equal when they hold the very same
// ones; picture_clone makes planes of its own. Pictures are loaded and saved as ARGB arrays, and
// what is loaded before the first display has settled the bitmap format is kept as one until then.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/bitmap/bitmap.h"
#include "media/pixels.h"

// As a key colour: there is none.
constexpr int32_t NO_TRANSPARENCY = -1;

// Any part may be absent. Those that are there have one size.
struct vqPicture {
    std::shared_ptr<vqBitmap> bitmap = nullptr;
    std::shared_ptr<vqMask> mask = nullptr;
    std::shared_ptr<vqAlpha> alpha = nullptr;

    vqSize size() const;
    bool has_transparency() const { return mask || alpha; }
    vqPictureView view() const { return {view_of(bitmap), view_of(mask), view_of(alpha)}; }

    friend bool operator==(const vqPicture&, const vqPicture&) = default;
};

// What a routine that only reads a picture takes: a vqPicture, a bare bitmap, or parts from here
// and there, as in `{&work, picture.mask.get(), nullptr}`. It owns nothing.
struct vqPictureRef {
    const vqBitmap* bitmap = nullptr;
    const vqMask* mask = nullptr;
    const vqAlpha* alpha = nullptr;

    vqPictureRef() = default;
    vqPictureRef(const vqBitmap& bitmap) : bitmap(&bitmap) {}
    vqPictureRef(const vqBitmap* bitmap, const vqMask* mask, const vqAlpha* alpha)
        : bitmap(bitmap), mask(mask), alpha(alpha) {}
    vqPictureRef(const vqPicture& picture)
        : vqPictureRef(picture.bitmap.get(), picture.mask.get(), picture.alpha.get()) {}

    vqSize size() const {
        return bitmap ? bitmap->size() : mask ? mask->size() : alpha ? alpha->size() : vqSize{};
    }
    vqConstPictureView view() const { return {view_of(bitmap), view_of(mask), view_of(alpha)}; }
};

inline vqSize vqPicture::size() const { return vqPictureRef(*this).size(); }

// A picture with the size that it stands for.
struct vqImageSet {
    vqPicture picture;
    vqSize size;
};

vqPicture picture_clone(vqPictureRef picture);

// Words 0xAARRGGBB in rows without gaps.
struct vqArgbImage {
    std::vector<uint32_t> pixels;
    vqSize size;

    operator vqPixelRows() const { return {pixels, size}; }
    vqPixelView view() { return pix_argb_view(pixels.data(), size); }
    vqConstPixelView view() const { return pix_argb_view(pixels.data(), size); }
};

// All words 0.
vqArgbImage argb_image_new(vqSize size);

// The part of `region` that lies inside the image, at its place in an image of the region's size.
vqArgbImage argb_image_crop(vqPixelRows image, vqRect region);

// A bitmap of the image's colours and, given a key colour, a mask that hides the pixels having it.
vqPicture gfx_bitmap_from_argb(vqPixelRows image, int32_t key_colour = NO_TRANSPARENCY);

// The top bytes of the image's words.
std::shared_ptr<vqAlpha> gfx_alpha_from_argb(vqPixelRows image);

// The bitmap's colours, with every top byte 0.
vqArgbImage gfx_bitmap_read_argb(const vqBitmap& bitmap);

// What gfx_bitmap_to_argb makes of a mask.
enum class vqMaskExport {
    AsKeyColour, // hidden pixels become the key colour, all 32 bits of it
    AsAlpha,     // visible pixels get alpha 255, hidden ones 0
};

// The picture with its transparency folded in; opaque when it has none. An alpha plane gives the
// top bytes, and where it is 0 the key colour is ORed into the colour.
vqArgbImage gfx_bitmap_to_argb(vqPictureRef picture, int32_t key_colour, vqMaskExport mask_export);
