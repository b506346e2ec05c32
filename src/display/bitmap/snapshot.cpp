/*
 * Takes a snapshot of the display's window, its scene or the whole desktop and saves it for a
 * script. The window and the desktop are grabbed from the screen as they appear there, while the
 * scene comes from the player's own back buffer or layers. The picture then goes through the same
 * saving code as other pictures.
 */
#include "display/bitmap/save.h"

#include "display/bitmap/transform.h"
#include "display/display.h"
#include "display/scene.h"
#include "display/screen.h"
#include "runtime/command.h"

namespace {

vqResult<vqPicture> grab(vqRect area) {
    vqPicture picture{display_grab_screen(area)};
    if (!picture.bitmap)
        return ERR_OUT_OF_MEMORY;
    return picture;
}

// In the script's coordinates. The back buffer does not grow with the display.
vqPicture scene_of(const vqDisplay& display) {
    const vqRect area = rect_of(bgpic_script_set(*display.bgpic).size);
    const std::shared_ptr<vqBitmap> bitmap = display.double_buffering == vqDoubleBuffering::On
                                                 ? display.back_buffer
                                                 : bgpic_render_layers(*display.bgpic, area);
    // The overlap keeps the copy inside the bitmap: an area of 800 by 600 with a back buffer of
    // 640 by 480 gives 640 by 480.
    return image_copy_region(*bitmap, rect_intersect(area, bitmap->bounds()));
}

vqResult<vqPicture> take_snapshot(vqSnapshotType type) {
    const vqDisplay& display = *current_output.display;
    switch (type) {
    case SNAPWINDOW:
        // Only this type needs a position on the screen, so the other two do not check for an open
        // display.
        if (!display.is_open())
            return ERR_DISPLAY_CLOSED;
        return grab(rect_at(display.position, display.window.borders.around(display.size)));
    case SNAPDISPLAY:
        return scene_of(display);
    case SNAPDESKTOP:
        return grab(rect_of(display_screen_size()));
    }
    return ERR_WRONG_USAGE;
}

} // namespace

// SaveSnapshot(file[, type[, format[, options]]])
int cmd_save_snapshot(vqState* L) {
    rt_check_arg_count(L, 1, 4);
    const std::string_view file_name = vm_check_string(L, 1);
    // Any number fits the enum's int32_t, so unknown types and formats get this far and are
    // refused by the switches that use them.
    const vqSnapshotType type{to_int32(vm_opt_number(L, 2, SNAPWINDOW))};
    const vqImageFormat format{to_int32(vm_opt_number(L, 3, IMGFMT_BMP))};
    const vqSaveOptions options = gfx_parse_save_options(L, 4);
    return gfx_save_picture(format, VQ_TRY(take_snapshot(type)), file_name, NO_TRANSPARENCY,
                            options);
}
