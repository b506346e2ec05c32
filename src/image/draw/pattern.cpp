// Gradient and texture fills.
#include <cmath>

#include "display/bitmap/transform.h"
#include "display/blit/primitives.h"
#include "display/display.h"
#include "image/brush.h"
#include "image/draw/drawing.h"

namespace {

// The tile is scaled by the matrix's diagonal and never turned. One that would vanish is not
// scaled.
vqError draw_texture_fill(vqBitmap& bitmap, vqRect rect, vqObjectId brush, const vqMatrix& matrix) {
    // The pointer shares the brush's bitmap until scaling puts a new one in its place, so the
    // brush's own picture is not touched.
    std::shared_ptr<vqBitmap> tile = VQ_TRY(brush_find(brush))->picture.bitmap;
    // The absolute values let a mirroring matrix give a positive size: with a = -0.5 and d = 2, a
    // tile of 64 by 32 becomes 32 by 64.
    const vqSize scaled = {to_int32_saturated(tile->width() * std::abs(matrix.a)),
                           to_int32_saturated(tile->height() * std::abs(matrix.d))};
    if (scaled != tile->size() && !scaled.empty()) {
        // Asked before image_scale does any work, so a refused size leaves the target as it was.
        if (!gfx_is_worth_rendering(scaled))
            return ERR_OUT_OF_MEMORY;
        const bool smooth = current_output.display->smooth_scale();
        tile = image_scale(*tile, tile->bounds(), scaled, smooth).bitmap;
    }
    gfx_blit_tiled(bitmap, rect, *tile);
    return VQ_OK;
}

} // namespace

vqError draw_pattern(vqBitmap& bitmap, vqRect rect, const vqDrawStyle& style,
                     const vqMatrix& matrix) {
    // Every other style ends in the gradient, so a caller has to deal with unfilled and solid
    // shapes itself.
    if (style.fill_style == FILLTEXTURE)
        return draw_texture_fill(bitmap, rect, style.texture_brush, matrix);
    DrawGradient(&bitmap, rect, style.gradient_start_colour, style.gradient_end_colour,
                 style.gradient_angle);
    return VQ_OK;
}
