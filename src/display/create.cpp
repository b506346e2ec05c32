#include "display/create.h"

#include <new>

#include "base/scope.h"
#include "display/resize.h"
#include "display/scene.h"
#include "runtime/settings.h"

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
    display->bgpic = request.bgpic.get();
    if (!request.bgpic) {
        display->bgpic =
            deferred ? VQ_TRY(bgpic_create_declared(id, request))
                     : &bgpic_create_filled(object_id_automatic(), request.size, request.colour);
        display->own_bgpic = bgpic_share(*display->bgpic);
    }
    // Freeing takes memory, and this may run while memory that ran out unwinds: then the picture
    // stays until the shut-down frees it.
    const vqScopeExit undo([&] {
        if (!request.bgpic && !display_list().find(id)) {
            try {
                std::ignore = bgpic_free(bgpic_id(*display->bgpic));
            } catch (const std::bad_alloc&) {
            }
        }
    });
    display->cursor = text_cursor_home(bgpic_script_set(*display->bgpic).size.width);
    if (!deferred)
        VQ_TRY(display_load_bgpic(*display));

    display_list().add(id, display);
    if (display->backdrop)
        display_list().move_to_front(*display);
    return display.get();
}
