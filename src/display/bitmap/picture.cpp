/*
 * Converts between separate picture planes and single ARGB words. On the way in, colours go to a
 * bitmap and a key colour becomes a mask; on the way out, the bitmap is read first and the mask
 * and alpha plane are then folded into its words. The folding counts on the top bytes being 0
 * after that read.
 */
#include "display/bitmap/picture.h"

#include <algorithm>

#include "base/memory.h"
#include "kernels/blit.h"
#include "kernels/colour.h"

namespace {

constexpr int ALPHA_SHIFT = 24;
constexpr uint32_t OPAQUE = 0xFFu << ALPHA_SHIFT;

// Copies the plane's memory too, as planes copy deeply; an absent plane stays absent.
template <typename Plane>
std::shared_ptr<Plane> clone(const Plane* plane) {
    return plane ? std::make_shared<Plane>(*plane) : nullptr;
}

vqConstPixelView view_of_rows(vqPixelRows rows) {
    return pix_argb_view(rows.pixels.data(), rows.size);
}

// Calls `change(word, point)` for the words that `limit` covers.
template <typename Change>
void for_each_word(vqArgbImage& image, vqRect limit, Change change) {
    // Only the size of the overlap is used, so `limit` has to start at the origin, as the bounds
    // of a plane do. Words beyond a smaller plane stay as they are.
    const vqSize size = rect_intersect(rect_of(image.size), limit).size();
    for (int32_t y = 0; y < size.height; ++y) {
        uint32_t* row = image.pixels.data() + int64_t{y} * image.size.width;
        for (int32_t x = 0; x < size.width; ++x)
            change(row[x], vqPoint{x, y});
    }
}

// As alpha, a hidden pixel keeps its colour under a top byte of 0. As key colour, the whole word
// is replaced, and visible words keep their top byte of 0.
void fold_in_mask(vqArgbImage& image, vqConstMaskView mask, uint32_t key, vqMaskExport how) {
    for_each_word(image, mask.bounds(), [&](uint32_t& word, vqPoint point) {
        if (how == vqMaskExport::AsAlpha)
            word |= mask.bit(point) ? OPAQUE : 0;
        else if (!mask.bit(point))
            word = key;
    });
}

// Replaces whatever top byte the mask left. With key 0x0000FF, the word 0x102030 becomes 0x1020FF
// at opacity 0 and 0x80102030 at opacity 128.
void fold_in_alpha(vqArgbImage& image, vqConstAlphaView alpha, uint32_t key) {
    for_each_word(image, alpha.bounds(), [&](uint32_t& word, vqPoint point) {
        const uint32_t opacity = *alpha.at(point);
        word = opacity << ALPHA_SHIFT | ((opacity == 0 ? word | key : word) & RGB_BITS);
    });
}

} // namespace

vqPicture picture_clone(vqPictureRef picture) {
    return {clone(picture.bitmap), clone(picture.mask), clone(picture.alpha)};
}

vqArgbImage argb_image_new(vqSize size) { return {mem_alloc<uint32_t>(size.area()), size}; }

vqArgbImage argb_image_crop(vqPixelRows image, vqRect region) {
    vqArgbImage part = argb_image_new(region.size());
    pix_blit(view_of_rows(image), part.view(), {region.origin(), {}, region.size()});
    return part;
}

vqPicture gfx_bitmap_from_argb(vqPixelRows image, int32_t key_colour) {
    vqPicture picture{gfx_bitmap_new(image.size)};
    pix_convert(view_of_rows(image), *picture.bitmap, {.size = image.size});
    if (key_colour == NO_TRANSPARENCY)
        return picture;

    // The key is looked for among the exact colours, where one with a top byte matches none.
    const bool can_match = (key_colour & ~RGB_BITS) == 0;
    // Starts all visible, so a key such as 0x1FF0000, which can match nothing, still yields a
    // mask, one that hides no pixel.
    picture.mask = gfx_mask_new(image.size, true);
    if (can_match)
        pix_colorkey_mask(view_of_rows(image), *picture.mask, key_colour);
    return picture;
}

std::shared_ptr<vqAlpha> gfx_alpha_from_argb(vqPixelRows image) {
    std::shared_ptr<vqAlpha> alpha = gfx_chunky_new(image.size);
    std::ranges::transform(image.pixels, alpha->view().data,
                           [](uint32_t word) { return word >> ALPHA_SHIFT; });
    return alpha;
}

vqArgbImage gfx_bitmap_read_argb(const vqBitmap& bitmap) {
    vqArgbImage image = argb_image_new(bitmap.size());
    pix_convert(bitmap, image.view(), {.size = image.size});
    return image;
}

vqArgbImage gfx_bitmap_to_argb(vqPictureRef picture, int32_t key_colour, vqMaskExport mask_export) {
    vqArgbImage image =
        picture.bitmap ? gfx_bitmap_read_argb(*picture.bitmap) : argb_image_new(picture.size());
    // The mask goes first: where both planes exist, the alpha plane then sets the final top byte
    // and keeps only the colour bits of a key that the mask wrote.
    if (picture.mask)
        fold_in_mask(image, *picture.mask, key_colour, mask_export);
    if (picture.alpha)
        fold_in_alpha(image, *picture.alpha, key_colour);
    if (!picture.mask && !picture.alpha)
        for (uint32_t& word : image.pixels)
            word |= OPAQUE;
    return image;
}
