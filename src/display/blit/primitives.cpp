/*
 * Puts a thin guarding layer over the pixel kernels. The functions that take a destination pointer
 * for whole areas ask is_present first and then pass their arguments on, while the single-pixel
 * ones skip a null picture silently. Only gfx_blit_tiled has an algorithm of its own, building its
 * pattern from repeated blits within the destination.
 */
#include "display/blit/primitives.h"

#include <string>

#include "kernels/blit.h"
#include "kernels/colour.h"
#include "kernels/plot.h"
#include "platform/debug.h"

namespace {

// Reports a null destination under the name of the calling operation and returns false, so that
// the caller skips its kernel.
bool is_present(const vqBitmap* destination, const char* operation) {
    if (!destination) [[unlikely]]
        plat_debug_print(std::string("ERROR! ") + operation + "() CALLED WITH DST=NULL!\n");
    return destination != nullptr;
}

} // namespace

void gfx_blt_bitmap(const vqBitmap& source, vqBitmap* destination, vqBlitArea area) {
    if (is_present(destination, "BLTBITMAP"))
        pix_blit(source, *destination, area);
}

void gfx_blt_mask(const vqBitmap& source, vqConstMaskView mask, vqBitmap* destination,
                  vqBlitArea area) {
    if (is_present(destination, "BLTMASK"))
        pix_blit_mask(source, mask, *destination, area);
}

void BltAlphaBitmap(const vqBitmap& source, vqConstAlphaView alpha, vqBitmap* destination,
                    vqBlitArea area) {
    if (is_present(destination, "BLTALPHABITMAP"))
        pix_alpha_blit(source, alpha, *destination, area);
}

void BltAlphaChannel(vqConstAlphaView coverage, vqBitmap* destination, vqBlitArea area,
                     const vqPaint& paint) {
    if (is_present(destination, "BLTALPHACHANNEL"))
        pix_alpha_channel_blit(coverage, *destination, area, paint);
}

void gfx_rect_fill(vqBitmap* destination, vqRect rect, uint32_t colour) {
    if (is_present(destination, "RECTFILL"))
        pix_fill_rect(*destination, rect, colour);
}

void DrawGradient(vqBitmap* destination, vqRect rect, uint32_t start_colour, uint32_t end_colour,
                  int32_t degrees) {
    if (is_present(destination, "DRAWGRADIENT"))
        pix_gradient(*destination, rect, start_colour, end_colour, degrees);
}

// One period of the pattern is laid in the visible corner and then doubled, across and down, so a
// tiny tile costs no more than a large one.
void gfx_blit_tiled(vqBitmap& destination, vqRect rect, const vqBitmap& tile) {
    const vqRect visible = rect_intersect(rect, destination.bounds());
    if (visible.empty() || tile.size().empty())
        return;
    // From here on, coordinates count from the visible corner, and blits are cut off at the
    // visible part.
    const vqPixelView target = destination.view().sub(visible);
    const vqPoint hidden = visible.origin() - rect.origin();
    // Keeps the pattern anchored to the corner of `rect` even when that is cut off: with 25
    // columns hidden and a tile 10 wide, the first copy starts at -5.
    const vqPoint first{-(hidden.x % tile.width()), -(hidden.y % tile.height())};
    // Two copies each way are needed because the first may start outside. From -5, tiles 10 wide
    // cover -5 to 14, which includes the full period 0 to 9.
    for (const int32_t y : {first.y, first.y + tile.height()})
        for (const int32_t x : {first.x, first.x + tile.width()})
            pix_blit(tile, target, {{}, {x, y}, tile.size()});
    // Each pass copies the finished columns right behind themselves, so source and target do not
    // overlap. With a tile 10 wide and 35 visible columns, the copies go to 10 and 20, the last
    // one cut off. This comes before the downward pass, which copies rows at full width.
    for (int32_t done = tile.width(); done < visible.width; done *= 2)
        pix_blit(target, target, {{}, {done, 0}, {done, tile.height()}});
    for (int32_t done = tile.height(); done < visible.height; done *= 2)
        pix_blit(target, target, {{}, {0, done}, {visible.width, done}});
}

void gfx_draw_line(vqBitmap& destination, vqPoint from, vqPoint to, uint32_t colour) {
    pix_thick_line({.target = {.pixels = destination}, .colour = colour}, from, to);
}

uint32_t gfx_read_pixel(const vqBitmap* bitmap, vqPoint point) {
    // A result of 0 can also be a black pixel, so callers that must tell the two apart have to
    // check the bounds themselves.
    return bitmap && bitmap->bounds().contains(point) ? bitmap->view().rgb(point) : 0;
}

bool gfx_read_pixel(const vqMask* mask, vqPoint point) {
    return mask && mask->bounds().contains(point) && mask->view().bit(point);
}

void gfx_write_pixel(vqBitmap* bitmap, vqPoint point, uint32_t colour) {
    if (bitmap && bitmap->bounds().contains(point))
        bitmap->view().set_rgb(point, colour);
}

void gfx_write_pixel(vqMask* mask, vqPoint point, vqMaskMode mode) {
    // No bounds test is needed, because the fill clips its 1 x 1 rectangle to the mask.
    if (mask)
        pix_mask_fill(*mask, rect_at(point, {1, 1}), mode);
}
