#include "image/brush.h"

#include "image/loading.h"
#include "image/output.h"

namespace {

vqObjectList<vqBrush> brushes(ERR_BRUSH_NOT_FOUND);

} // namespace

void brush_free_all() { brushes.clear(); }

size_t brush_count() { return brushes.size(); }

vqResult<vqBrush*> brush_find(vqObjectId id, Retired retired) {
    return brushes.require(id, retired);
}

std::shared_ptr<vqBrush> brush_share(const vqBrush& brush) { return brushes.share(brush); }

vqError brush_check_not_active(vqObjectId id) {
    return output_is_object(vqObjectType::Brush, id) ? ERR_MODIFY_ACTIVE_BRUSH : VQ_OK;
}

vqResult<vqBrush*> brush_for_drawing(vqObjectId id) {
    return object_for_change(brushes, id, brush_clone);
}

vqResult<vqBrush*> brush_for_change(vqObjectId id) {
    VQ_TRY(brush_check_not_active(id));
    return brush_for_drawing(id);
}

vqError brush_free_existing(vqObjectId id) {
    VQ_TRY(brush_check_not_active(id));
    return brushes.release_unlocked(id);
}

vqBrush& brush_list_add(vqObjectId id, vqPicture picture, int32_t transparent_colour) {
    vqBrush& brush = brushes.add(id);
    brush.size = picture.size();
    brush.picture = std::move(picture);
    brush.transparent_colour = transparent_colour;
    return brush;
}

vqBrush& brush_clone(const vqBrush& brush, vqObjectId id) {
    return brush_list_add(id, picture_clone(brush.picture), brush.transparent_colour);
}

void brush_purge_deleted() { brushes.purge(); }

void brush_recreate_all() {
    for (vqBrush& brush : brushes.all())
        picture_realize(brush.picture, brush.retained, brush.transparent_colour);
}

vqResult<vqImageSet> brush_images(vqObjectId id) {
    const vqBrush& brush = *VQ_TRY(brush_find(id));
    return vqImageSet{brush.picture, brush.size};
}
