// Cls, ReadPixel and Plot.
#include "display/async_draw.h"
#include "display/blit/primitives.h"
#include "image/draw/commands.h"
#include "image/draw/direct.h"
#include "image/draw/form.h"
#include "image/output.h"
#include "image/scene.h"
#include "runtime/command.h"

namespace {

// The sprite list goes together with the pixels. Were it kept, hidden_by_sprite would go on
// blocking Plot where a sprite is no longer to be seen.
void restore_background(vqDisplay& display, vqBGPic& target) {
    target.sprites.clear();
    for (vqBitmap* buffer : {display.buffer.get(), display.composite.get()})
        gfx_blt_bitmap(*target.current.picture.bitmap, buffer, blit_whole(target.current.size));
}

// Fills whichever planes the output has. Only the bitmap takes the colour, without its opacity;
// the alpha channel and the mask get their values from the output's own drawing modes.
void fill_output(const vqPicture& output, vqRect area, uint32_t colour) {
    if (output.bitmap)
        gfx_rect_fill(output.bitmap.get(), area, colour_rgb(colour));
    if (output.alpha)
        pix_plane_fill(*output.alpha, area, draw_alpha_value(output));
    if (output.mask)
        pix_mask_fill(*output.mask, area, draw_mask_mode(output));
}

// Nothing for a point that drawing does not reach.
std::optional<vqPoint> resolve_pixel(vqPoint given) {
    const vqBGPic& target = *current_output.target;
    // Resolved as a drawing of one pixel, so a special position comes out for a size of 1 by 1.
    const vqPoint point = gfx_resolve_position(given, {1, 1});
    // A clip region takes the place of the size test and is not combined with it.
    const bool reached =
        target.clip ? target.clip->admits(point) : rect_of(target.script.size).contains(point);
    return reached ? std::optional(point) : std::nullopt;
}

// Expects a point that has been through resolve_pixel. The meaning of the number depends on the
// output: a colour for bitmaps, 0 or 1 for a mask, 0 to 255 for an alpha channel.
uint32_t read_output(const vqDisplay& display, vqPoint point) {
    const vqPicture& output = display.output;
    switch (display.output_kind) {
    case vqObjectType::BGPic:
        return gfx_read_pixel(current_output.target->script.picture.bitmap.get(), point);
    case vqObjectType::Brush:
        return gfx_read_pixel(output.bitmap.get(), point);
    case vqObjectType::Mask:
        // A missing mask reads as 1, as if every pixel were visible.
        return !output.mask || gfx_read_pixel(output.mask.get(), point);
    case vqObjectType::AlphaChannel:
        // Likewise, a missing alpha channel counts as fully opaque.
        if (!output.alpha)
            return 255;
        // The view is read directly, so the bounds are tested first; a point beyond the channel
        // gives 0.
        return output.alpha->bounds().contains(point) ? *output.alpha->view().at(point) : 0;
    default:
        return gfx_read_pixel(display.buffer.get(), point);
    }
}

// A frame without a mask hides nothing.
bool hidden_by_sprite(const vqBGPic& target, vqPoint point) {
    return std::ranges::any_of(target.sprites, [&](const vqSpriteInstance& instance) {
        // Script frames count from 1 and images from 0. The mask is read relative to the sprite:
        // for one at (100, 50), the point (103, 52) looks at mask pixel (3, 2).
        return instance.area.contains(point) &&
               gfx_read_pixel(instance.sprite->image(instance.frame - 1).mask.get(),
                              point - instance.area.origin());
    });
}

// The colour to store for a pixel without an alpha channel. A translucent colour is mixed with
// what the bitmap holds there, so this must run before the pixel is written.
uint32_t laid_over(const vqBitmap& bitmap, vqPoint point, uint32_t colour) {
    if (colour_is_opaque(colour))
        return colour;
    return gfx_blend_rgb(gfx_read_pixel(&bitmap, point), colour, colour_opacity(colour));
}

void plot_on_display(vqDisplay& display, vqPoint point, uint32_t colour) {
    // Mixed once, up front, so that both ways of drawing below write the same colour. Mixing again
    // after a write would apply the translucent colour twice.
    const uint32_t rgb = laid_over(*display.buffer, point, colour);
    draw_on_display(
        display, rect_at(point, {1, 1}),
        [&](vqBitmap& bitmap) { gfx_write_pixel(&bitmap, point, rgb); },
        [&] { display_write_pixel(display, point, rgb); });
}

void plot_into_output(const vqPicture& output, vqPoint point, uint32_t colour) {
    // With an alpha channel the colour is stored unmixed and its opacity goes into the channel
    // below; mixing here as well would count the opacity twice.
    if (vqBitmap* bitmap = output.bitmap.get())
        gfx_write_pixel(bitmap, point,
                        output.alpha ? colour_rgb(colour) : laid_over(*bitmap, point, colour));
    gfx_write_pixel(output.mask.get(), point, draw_mask_mode(output));
    if (output.alpha)
        pix_plane_fill(*output.alpha, rect_at(point, {1, 1}),
                       draw_alpha_value(output, colour_opacity(colour)));
}

} // namespace

// Cls([colour]): the colour counts only for a selected bitmap.
int cmd_cls(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    const uint32_t colour = vm_opt_int(L, 1, 0);
    // An unusable target ends the command before anything is cleared.
    VQ_TRY(select_target_check());
    vqDisplay& display = *current_output.display;
    vqBGPic& target = *current_output.target;
    const vqObjectType kind = display.output_kind;
    // Selected brushes, masks and alpha channels are simply filled. For the display or a
    // background picture, either the layers are removed or the background is copied back, and the
    // colour is ignored.
    if (kind != vqObjectType::Display && kind != vqObjectType::BGPic)
        fill_output(display.output, rect_of(target.script.size), colour);
    else if (display.layers_on)
        VQ_TRY(layers_remove_all(display, target));
    else
        restore_background(display, target);
    if (kind == vqObjectType::Display)
        display_refresh(display);
    return 0;
}

// ReadPixel(x, y): sees neither layers nor sprites.
int cmd_read_pixel(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::optional<vqPoint> point = resolve_pixel(rt_get_point_args(L, 1));
    // An unreachable point is an error here, whereas Plot passes over it silently.
    if (!point)
        return ERR_PIXEL_RANGE;
    return rt_return_number(L, read_output(*current_output.display, *point));
}

// Plot(x, y[, colour])
int cmd_plot(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const vqPoint given = rt_get_point_args(L, 1);
    const uint32_t colour = vm_opt_int(L, 3, 0);
    vqDisplay& display = *current_output.display;
    if (display.layers_on)
        return ERR_LAYERS_ENABLED;
    VQ_TRY(select_target_check());

    const std::optional<vqPoint> point = resolve_pixel(given);
    // The order matters: the sprite test dereferences the point, so a missing one has to be caught
    // first. Both cases count as success.
    if (!point || hidden_by_sprite(*current_output.target, *point))
        return 0;
    if (display.output_kind == vqObjectType::Display)
        plot_on_display(display, *point, colour);
    else
        plot_into_output(display.output, *point, colour);
    return 0;
}
