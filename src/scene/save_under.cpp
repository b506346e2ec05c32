/*
 * Copies a stretch of the display's buffer once, then builds each frame in a second bitmap from
 * that copy and shows only the changed part.
 */
#include "scene/save_under.h"

#include "display/blit/primitives.h"
#include "display/display.h"
#include "image/bgpic.h"

vqSaveUnder::vqSaveUnder(vqRect area) : area_(area), saved_(area.size()), work_(area.size()) {
    gfx_blt_bitmap(*current_output.display->buffer, &saved_, {area.origin(), {}, area.size()});
}

void vqSaveUnder::show(vqPictureRef picture, vqPoint position, vqRect changed, vqBlitFlags flags) {
    changed = rect_intersect(changed, area_);
    if (changed.empty())
        return;
    // The bitmaps start at the area's corner: with the area at (100, 50), a change at (110, 60)
    // lies at (10, 10) in them.
    const vqRect inside = changed.moved_by(-area_.origin());
    gfx_blt_bitmap(saved_, &work_, blit_in_place(inside));
    SafeBlt(picture, &work_, blit_whole(picture.size(), position - area_.origin()), work_.size(),
            BLIT_DIRECT | BLIT_PRIVATE);

    const vqBGPic& target = *current_output.target;
    SafeBlt(work_, nullptr, {inside.origin(), changed.origin(), changed.size()},
            target.current.size, BLIT_TO_BUFFER | flags, target.clip.get());
}
