/*
 * Builds mouse pointers from pictures or built-in kinds, keeps them in an object list and puts
 * them on display windows. Creating one turns the script's arguments into a vqPointerImage;
 * setting one stores its address in the current display, and pointer_apply then hands its host
 * image to the window. Because displays refer to list entries by address, freeing one that is
 * still shown retires it. Hiding is a flag apart from the chosen pointer, so showing again brings
 * the same pointer back.
 */
#include "display/graphics/pointers.h"

#include "display/bitmap/transform.h"
#include "display/display.h"
#include "display/geometry.h"
#include "display/scene.h"
#include "runtime/command.h"

namespace {

constexpr int32_t MAX_POINTER_SIDE = 64;

vqObjectList<vqPointerImage> pointers(ERR_POINTER_NOT_FOUND);

vqResult<vqPointerImage*> pointer_find(vqObjectId id) {
    vqPointerImage* pointer = VQ_TRY(pointers.require(id));
    // A retired entry can still be in the list for a display's sake, but scripts may no longer
    // reach it.
    if (pointer->deleted)
        return ERR_OBJECT_NOT_FOUND;
    return pointer;
}

bool is_shown(const vqPointerImage& pointer) {
    return std::ranges::any_of(display_list().all(), [&](const vqDisplay& display) {
        return display.pointer == &pointer;
    });
}

// Callers must not use the reference afterwards, since the object may be gone.
void release(vqPointerImage& pointer) {
    if (is_shown(pointer))
        pointers.retire(pointer);
    else
        pointers.remove(pointer.id);
}

// The hot spot's coordinate on a side that is cut down from `side` to `used`.
int32_t hot_spot_arg(vqState* L, int index, int32_t side, int32_t used) {
    const int32_t given = to_int32(vm_opt_number(L, index, -1));
    // A missing or negative coordinate means the middle. Others are held to the last pixel before
    // scaling, so the result stays below `used`: with a side of 128 cut to 64, a given 200 becomes
    // 127 and then 63, and the middle becomes 32.
    return (given < 0 ? side / 2 : std::min(given, side - 1)) * used / side;
}

// Whatever is not quite opaque is not shown.
vqResult<vqPointerImage> pointer_from_picture(vqState* L, const vqPicture& picture,
                                              int hot_spot_index) {
    const vqSize size = picture.size();
    const vqSize used = {std::min(size.width, MAX_POINTER_SIDE),
                         std::min(size.height, MAX_POINTER_SIDE)};
    const vqPoint hot_spot = {hot_spot_arg(L, hot_spot_index, size.width, used.width),
                              hot_spot_arg(L, hot_spot_index + 1, size.height, used.height)};
    vqArgbImage image = gfx_bitmap_to_argb(image_scale(picture, rect_of(size), used, false), 0,
                                           vqMaskExport::AsAlpha);
    // Clears the colour along with the alpha: a pixel with alpha 0xFE becomes 0 as a whole.
    for (uint32_t& pixel : image.pixels)
        if (pixel >> 24 != 0xFF)
            pixel = 0;
    auto host = host_pointer_from_image({used, std::move(image.pixels)}, hot_spot);
    if (!host)
        return ERR_CREATE_POINTER;
    return vqPointerImage{.kind = STDPTR_CUSTOM, .size = used, .host = std::move(host)};
}

vqResult<vqPointerImage> pointer_from_arguments(vqState* L) {
    switch (vqObjectType{vm_check_int(L, 2)}) {
    case vqObjectType::Sprite: {
        return pointer_from_picture(L, VQ_TRY(sprite_frame_arg(L, 3)), 5);
    }
    case vqObjectType::Brush:
        return pointer_from_picture(L, VQ_TRY(brush_images(rt_get_object_id_arg(L, 3))).picture, 4);
    case vqObjectType::Pointer:
        switch (vm_check_int(L, 3)) {
        case STDPTR_SYSTEM:
            // The default values already describe the system's pointer: no host image and the
            // built-in size.
            return vqPointerImage{};
        case STDPTR_BUSY:
            return vqPointerImage{.kind = STDPTR_BUSY, .host = host_busy_pointer()};
        }
        // STDPTR_CUSTOM and unknown kinds end as wrong usage; a custom pointer has to come from a
        // picture.
        [[fallthrough]];
    default:
        return ERR_WRONG_USAGE;
    }
}

int set_hidden(bool hidden) {
    // The flag is stored even while the display is closed, when pointer_apply does nothing.
    current_output.display->pointer_hidden = hidden;
    pointer_apply(*current_output.display, hidden);
    return 0;
}

} // namespace

void pointer_apply(vqDisplay& display, bool hidden) {
    // Hidden wins over any chosen pointer. Null asks for the system's pointer, whether the display
    // has none chosen or the chosen one is of the system kind.
    if (display.is_open())
        display.window.host->set_pointer(hidden            ? host_blank_pointer()
                                         : display.pointer ? display.pointer->host
                                                           : nullptr);
}

size_t pointer_count() { return pointers.size(); }
void pointer_free_all() { pointers.clear(); }

int pointer_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqPointerImage& pointer = *VQ_TRY(pointer_find(id));
    switch (attribute) {
    case ATTRWIDTH:
        return rt_return_number(L, pointer.size.width);
    case ATTRHEIGHT:
        return rt_return_number(L, pointer.size.height);
    case ATTRTYPE:
        return rt_return_number(L, pointer.kind);
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}

// CreatePointer(id, #SPRITE, sprite[, frame, x, y]), (id, #BRUSH, brush[, x, y]), (id, #POINTER,
// kind)
int cmd_create_pointer(vqState* L) {
    rt_check_arg_count(L, 3, 6);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    // The old holder of the id goes before the new pointer is built, so if the remaining arguments
    // are refused, the id no longer names a pointer.
    if (vqPointerImage* existing = pointers.find(id))
        release(*existing);
    pointers.add(id, std::make_shared<vqPointerImage>(VQ_TRY(pointer_from_arguments(L))));
    return rt_return_new_id(L, id);
}

// FreePointer(id)
int cmd_free_pointer(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    release(*VQ_TRY(pointer_find(rt_get_object_id_arg(L, 1))));
    return 0;
}

// SetPointer(id)
int cmd_set_pointer(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    current_output.display->pointer = VQ_TRY(pointer_find(rt_get_object_id_arg(L, 1)));
    // Has to follow the assignment: is_shown looks at what the displays refer to, and before it
    // the previous pointer would still count as shown.
    pointers.purge(is_shown);
    return set_hidden(false);
}

// MovePointer(x, y)
int cmd_move_pointer(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqDisplay& display = *current_output.display;
    // Special positions depend on the pointer's size. The result is in the display's own
    // coordinates and is scaled for the window afterwards: 100 at a scale of 1.5 becomes 150.
    const vqPoint position =
        gfx_resolve_position({to_int32(vm_check_number(L, 1)), to_int32(vm_check_number(L, 2))},
                             display.pointer ? display.pointer->size : BUILTIN_POINTER_SIZE);
    if (display.is_open())
        display.window.host->move_pointer(
            {to_int32(position.x * display.scale_x), to_int32(position.y * display.scale_y)});
    return 0;
}

// HidePointer()
int cmd_hide_pointer(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return set_hidden(true);
}

// ShowPointer([ignored])
int cmd_show_pointer(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    return set_hidden(false);
}
