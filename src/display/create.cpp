#include "display/create.h"

#include <new>

#include "base/scope.h"
#include "display/resize.h"
#include "image/bgpic.h"
#include "runtime/settings.h"

namespace {

constexpr vqObjectId FIRST = {1};

// During the declarations the bitmaps' format is not known, so the picture waits as pixels. The
// first display's picture is then the first picture.
vqResult<vqBGPic*> make_declared_picture(vqObjectId display, const vqDisplaySetup& setup) {
    if (display == FIRST) {
        if (rt_get_applet().desktop_display && bgpic_list().find(FIRST))
            return ERR_BGPIC_WITH_DESKTOP;
        VQ_TRY(bgpic_free(FIRST));
    }
    vqArgbImage image = argb_image_new(setup.size);
    std::ranges::fill(image.pixels, setup.colour);
    vqBGPic& bgpic =
        bgpic_node_create(display == FIRST ? FIRST : object_id_automatic(), {.size = setup.size});
    bgpic.retained = std::move(image);
    return &bgpic;
}

} // namespace

vqResult<vqDisplay*> display_create(vqObjectId id, const vqNewDisplay& request) {
    auto display = std::make_shared<vqDisplay>();
    static_cast<vqDisplaySetup&>(*display) = request;
    display->backdrop = request.backdrop;
    display->auxiliary = request.auxiliary;
    display->layers_on = request.has(DISPLAY_LAYER_SCALE) || request.has(DISPLAY_LAYERS);
    if (request.scale_mode() == vqScaleMode::None)
        display->scale_size = {};
    if (display->scaling())
        display->size = display->scale_size;

    const bool deferred = rt_settings.declarations_running;
    display->bgpic = request.bgpic;
    if (!request.bgpic) {
        display->bgpic =
            deferred ? VQ_TRY(make_declared_picture(id, request))
                     : &bgpic_create_filled(object_id_automatic(), request.size, request.colour);
        display->own_bgpic = bgpic_list().share(*display->bgpic);
    }
    // Freeing takes memory, and this may run while memory that ran out unwinds: then the picture
    // stays until the shut-down frees it.
    const vqScopeExit undo([&] {
        if (!request.bgpic && !display_list().find(id)) {
            try {
                std::ignore = bgpic_free(display->bgpic->id);
            } catch (const std::bad_alloc&) {
            }
        }
    });
    display->cursor = text_cursor_home(display->bgpic->script.size.width);
    if (!deferred)
        VQ_TRY(display_load_bgpic(*display));

    display_list().add(id, display);
    if (display->backdrop)
        display_list().move_to_front(*display);
    return display.get();
}
