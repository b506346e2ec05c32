// What a user would see of a display's window, and do to it.
#include "display/display.h"
#include "display/resize.h"
#include "display/screen.h"
#include "kernels/views.h"
#include "runtime/command.h"
#include "test_commands.h"

namespace {

// Brings the window up to date before reading it, so every command that comes through here also
// presents the displays. The view points into the surface's own memory and copies nothing, so it
// should be used at once, before the window is resized or closed.
vqResult<vqConstPixelView> presented_pixels() {
    const vqDisplay& display = *current_output.display;
    if (!display.is_open())
        return ERR_DISPLAY_CLOSED;
    display_present_all();
    const vqHostSurface surface = display.window.host->surface();
    return vqConstPixelView{surface.pixels, surface.size, surface.pitch,
                            display_pixel_format(surface.format).value()};
}

// WindowPixel(x, y)
int cmd_window_pixel(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqPoint point = {vm_check_int(L, 1), vm_check_int(L, 2)};
    const vqConstPixelView pixels = VQ_TRY(presented_pixels());
    // A point outside the window is an error, not a colour, so a test can't mistake it for black.
    if (!pixels.bounds().contains(point))
        return ERR_PIXEL_RANGE;
    return rt_return_number(L, pixels.rgb(point));
}

// WindowChecksum(x, y, width, height[, checksum]): the FNV-1a hash of the colours that a rectangle
// shows, row by row, going on from `checksum` so that the frames of a run can be chained.
int cmd_window_checksum(vqState* L) {
    rt_check_arg_count(L, 4, 5);
    const vqRect rect = {vm_check_int(L, 1), vm_check_int(L, 2), vm_check_int(L, 3),
                         vm_check_int(L, 4)};
    // Without a fifth argument this is the usual FNV-1a start value. Passing the result of one
    // call to the next gives a single checksum over several frames, which also depends on their
    // order.
    auto hash = static_cast<uint32_t>(vm_opt_int(L, 5, 0x811C9DC5));
    const vqConstPixelView pixels = VQ_TRY(presented_pixels());
    if (!pixels.bounds().contains(rect))
        return ERR_PIXEL_RANGE;
    // Each pixel goes in as three bytes, from the highest to the lowest: 0x123456 adds 0x12, 0x34
    // and 0x56. The 32-bit unsigned product wraps around, as the hash requires.
    for (int32_t y = rect.y; y < rect.bottom(); ++y)
        for (int32_t x = rect.x; x < rect.right(); ++x)
            for (const int shift : {16, 8, 0})
                hash = (hash ^ (pixels.rgb({x, y}) >> shift & 0xFF)) * 16777619u;
    return rt_return_number(L, hash);
}

// WindowSize()
int cmd_window_size(vqState* L) {
    // Measures the surface that is shown, not a size the display has on record.
    const vqSize size = VQ_TRY(presented_pixels()).size;
    return rt_return_string(L, text_format("%dx%d", size.width, size.height));
}

// WindowSerial()
int cmd_window_serial(vqState* L) {
    const vqHostWindow* window = current_output.display->window.host.get();
    // A display without a host window gives 0 here, where the commands that need its pixels fail.
    return rt_return_number(L, window ? static_cast<uint32_t>(window->id()) : 0);
}

// WindowPointer()
int cmd_window_pointer(vqState* L) {
    const vqDisplay& display = *current_output.display;
    if (!display.is_open())
        return ERR_DISPLAY_CLOSED;
    const vqPoint position = display.window.host->pointer_position();
    return rt_return_string(L, text_format("%d,%d", position.x, position.y));
}

// UserResize(width, height)
int cmd_user_resize(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqSize size = {vm_check_int(L, 1), vm_check_int(L, 2)};
    vqDisplay& display = *current_output.display;
    if (!display.is_open())
        return ERR_DISPLAY_CLOSED;
    // The window gets its size first, then the display is made to follow it directly. UserStretch,
    // by contrast, leaves the display to learn of the change through SDL's events.
    display.window.host->resize(size);
    return display_follow_window(display, size);
}

const vqTestCommands commands = {
    {"WindowPixel", cmd_window_pixel},     {"WindowChecksum", cmd_window_checksum},
    {"WindowSize", cmd_window_size},       {"WindowSerial", cmd_window_serial},
    {"WindowPointer", cmd_window_pointer}, {"UserResize", cmd_user_resize},
};

} // namespace
