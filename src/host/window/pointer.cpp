#include "host/window/sdl_window.h"

namespace {

// Made once, since the desktop's may have dozens of frames, which the server would otherwise be
// sent again for each pointer.
std::shared_ptr<vqHostPointer> busy_pointer;

std::shared_ptr<vqHostPointer> pointer_of(SDL_Cursor* cursor) {
    if (!cursor && !video_is_headless())
        return nullptr;
    auto pointer = std::make_shared<vqSdlPointer>();
    pointer->cursor.reset(cursor);
    return pointer;
}

} // namespace

vqSurfacePtr surface_of_image(const vqHostImage& image) {
    // SDL only reads the pixels.
    return {SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()),
                                               image.size.width, image.size.height, 32,
                                               image.size.width * 4, SDL_PIXELFORMAT_ARGB8888),
            SDL_FreeSurface};
}

std::shared_ptr<vqHostPointer> host_pointer_from_image(const vqHostImage& image, vqPoint hot_spot) {
    return pointer_of(SDL_CreateColorCursor(surface_of_image(image).get(), hot_spot.x, hot_spot.y));
}

std::shared_ptr<vqHostPointer> host_busy_pointer() {
    if (!busy_pointer)
        busy_pointer = pointer_of(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT));
    return busy_pointer;
}

void pointer_reset() { busy_pointer.reset(); }

std::shared_ptr<vqHostPointer> host_blank_pointer() {
    return host_pointer_from_image({{1, 1}, {0}}, {});
}
