// Double buffering. Nothing is swapped: Flip copies the back buffer, which keeps its contents.
#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/frame_pacing.h"
#include "image/commands.h"
#include "image/output.h"
#include "runtime/command.h"

namespace {

vqSize front_size(const vqDisplay& display, vqSize back_size) {
    // With auto scaling the front buffer takes the scaled size, so Flip does the scaling and
    // showing needs none: a back buffer of 320x200 and a scale_size of 640x400 give a front buffer
    // of 640x400.
    return display.auto_scaling() ? display.scale_size : back_size;
}

// The display may have changed its size since double buffering began.
vqRect buffered_area(const vqDisplay& display) {
    // A back buffer of 640x480 and a picture since grown to 800x600 share 640x480; a picture
    // shrunk to 320x240 leaves 320x240.
    return rect_intersect(display.back_buffer->bounds(), rect_of(display.bgpic->script.size));
}

void show(vqDisplay& display, const vqBitmap& buffer, vqRect area) {
    gfx_refresh_display_rect(buffer, display, blit_in_place(area), vqRefresh::Unscaled);
}

vqError check_can_begin(const vqDisplay& display) {
    VQ_TRY(output_check_nothing_selected());
    // Layers that are switched off but still present in the bgpic count too.
    if (display.layers_on || !display.bgpic->layers.empty())
        return ERR_LAYERS_MUST_BE_OFF;
    if (!display.bgpic->sprites.empty())
        return ERR_SPRITES_SHOWN;
    return display.bgpic->current.picture.has_transparency() ? ERR_DOUBLE_BUFFER_TRANSPARENT
                                                             : VQ_OK;
}

} // namespace

vqError dblbuf_end(vqDisplay& display) {
    if (display.double_buffering != vqDoubleBuffering::On)
        return ERR_DOUBLE_BUFFER_INACTIVE;
    const vqBlitArea area = blit_in_place(buffered_area(display));
    // What was drawn since the last Flip is kept: the back buffer goes into the display's own
    // buffer, and with auto scaling also into the composite. This has to happen before the
    // pointers are cleared below.
    gfx_blt_bitmap(*display.back_buffer, display.buffer.get(), area);
    if (display.auto_scaling())
        gfx_blt_bitmap(*display.back_buffer, display.composite.get(), area);

    // The mode changes before output_to_display is called, so that the call finds the new state;
    // cmd_begin_double_buffer keeps the same order.
    display.double_buffering = vqDoubleBuffering::Off;
    output_to_display(display);
    display.front_buffer = display.back_buffer = nullptr;
    display.double_buffer_node = nullptr;
    return VQ_OK;
}

void dblbuf_present(vqDisplay& display, bool repaint_outside) {
    if (display.auto_scaling())
        return show(display, *display.front_buffer, rect_of(display.scale_size));

    const vqRect inside = buffered_area(display);
    show(display, *display.front_buffer, inside);
    if (repaint_outside) {
        // With 640x480 inside 800x600 the strips are {640, 0, 160, 600} on the right and {0, 480,
        // 800, 120} below. They overlap in the corner, where the same pixels are shown twice. A
        // side that has not grown gives no strip.
        const auto [width, height] = display.bgpic->script.size;
        show(display, *display.buffer, {inside.width, 0, width - inside.width, height});
        show(display, *display.buffer, {0, inside.height, width, height - inside.height});
    }
}

std::shared_ptr<vqBitmap> dblbuf_blank_front(const vqDisplay& display) {
    return gfx_bitmap_new(front_size(display, display.back_buffer->size()));
}

// BeginDoubleBuffer()
int cmd_begin_double_buffer(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vqDisplay& display = *current_output.display;
    // Tested before anything is allocated, so a refusal leaves the display as it was.
    VQ_TRY(check_can_begin(display));

    const vqSize size = display.bgpic->script.size;
    display.front_buffer = gfx_bitmap_new(front_size(display, size));
    display.back_buffer = gfx_bitmap_new(size);
    display.double_buffer_node =
        bgpic_target_init(object_id_automatic(), {vqObjectType::Brush}, size);
    display.double_buffering = vqDoubleBuffering::On;
    output_to_display(display);
    return 0;
}

// EndDoubleBuffer()
int cmd_end_double_buffer(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return dblbuf_end(*current_output.display);
}

// Flip()
int cmd_flip(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    vqDisplay& display = *current_output.display;
    if (display.double_buffering != vqDoubleBuffering::On)
        return ERR_DOUBLE_BUFFER_INACTIVE;

    const vqBitmap& back = *display.back_buffer;
    const vqSize size = front_size(display, back.size());
    // The wanted size may have changed since the last Flip, so a front buffer that no longer fits
    // is replaced.
    if (display.front_buffer->size() != size)
        display.front_buffer = gfx_bitmap_new(size);
    if (size == back.size())
        gfx_blt_bitmap(back, display.front_buffer.get(), blit_whole(size));
    else
        image_scale_into(back, back.bounds(), *display.front_buffer, size, false);
    dblbuf_present(display, false);
    gfx_wait_frame();
    return 0;
}
