/*
 * Keeps texts that are already rendered, and carries out the script commands that create, show,
 * copy, scale, turn and free them. An object holds its picture together with the request that made
 * it, and a change goes through textobj_transform, which renders the request again and then
 * replaces the picture. Showing one either makes a layer that shares the object or blits the
 * stored picture. The layer's own request comes back through vqTextObjectRequest::draw, which
 * finds the object by its identifier.
 */
#include "scene/text/text_object.h"

#include "display/blit/blit.h"
#include "image/output.h"
#include "image/renderer.h"
#include "scene/text/commands.h"

namespace {

vqObjectList<vqTextObject> objects(ERR_TEXT_OBJECT_NOT_FOUND);

// The picture is never drawn into, so the copy can share it.
vqTextObject& textobj_duplicate(const vqTextObject& object, vqObjectId id) {
    const auto copy = std::make_shared<vqTextObject>(object);
    // Locks belong to the source, so the copy begins without any.
    copy->lock_count = 0;
    return objects.add(id, copy);
}

// A missing object is no error.
vqError textobj_release_id(vqObjectId id) { return objects.release_unlocked(id); }

// The object, not locked and no longer shown by any layer.
vqResult<vqTextObject*> textobj_for_change(vqObjectId id) {
    return object_for_change(objects, id, textobj_duplicate);
}

void take_image(vqTextObject& object, vqTextImage image) {
    // The size has to be read before the picture is moved away.
    object.size = image.picture.size();
    object.picture = std::move(image.picture);
    object.offset = image.offset;
}

// A transform that cannot be rendered is not kept, so later changes start from the last good one.
vqError textobj_transform(vqTextObject& object, vqTransform transform) {
    // The base is the size of the first rendering, not of the present picture, so repeated changes
    // do not build on each other's rounding.
    xform_update_for_size(transform, object.request.given.size());
    take_image(object, VQ_TRY(text_render_image(object.request, transform)));
    object.transform = transform;
    // A turned picture is placed by its own corner, without the offset that the rendering
    // returned.
    if (transform.rotation != 0)
        object.offset = {};
    return VQ_OK;
}

// With layers off the picture is shown as it is, whatever the transform.
vqError textobj_show(const vqTextObject& object, vqPoint position, const vqTransform& transform,
                     const vqDrawOrder& order) {
    VQ_TRY(select_target_check());
    position = gfx_resolve_position(position, object.size, transform.anchor);
    if (current_output.display->layers_on) {
        VQ_TRY(layer_create_textobj(object, position, order, transform));
        // A layer that is not to be shown, or whose matrix does more than the identity, is
        // finished here. Otherwise the stored picture is what it looks like, and is blitted below.
        if (!order.shows_layer() || !transform.matrix.is_identity())
            return VQ_OK;
    }
    // At position (100, 50), with offset (-3, -2) and an anchor at the top left, the corner is
    // (97, 48).
    const vqPoint corner = position + object.offset - transform.anchor.offset_in(object.size);
    gfx_show_drawing(object.picture, blit_whole(object.size, corner));
    return VQ_OK;
}

} // namespace

vqResult<vqTextObject*> textobj_find(vqObjectId id, Retired retired) {
    return objects.require(id, retired);
}

std::shared_ptr<vqTextObject> textobj_share(const vqTextObject& object) {
    return objects.share(object);
}

void textobj_collect_garbage() { objects.purge(); }

size_t textobj_count() { return objects.size(); }

void textobj_free_all() { objects.clear(); }

vqResult<vqLayer*> layer_create_textobj(const vqTextObject& object, vqPoint position,
                                        const vqDrawOrder& order, const vqTransform& transform) {
    const auto request = std::make_shared<vqTextObjectRequest>();
    // Two sizes are kept: `given` has that of the first rendering, on which transforms are based,
    // and `screen` has that of the picture as it is now. Sharing the object keeps it alive for the
    // layer even after its identifier is freed.
    request->given = rect_at(position, object.request.given.size());
    request->screen = rect_at(position + object.offset, object.size);
    return layer_create(vqObjectType::TextObject, objects.share(object), request, transform, order);
}

std::shared_ptr<vqDrawRequest> vqTextObjectRequest::clone() const {
    return std::make_shared<vqTextObjectRequest>(*this);
}

vqError vqTextObjectRequest::draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                                  const vqDrawOrder& order) {
    const bool is_new = order.purpose == vqDrawPurpose::Draw;
    // A new drawing may only use an object that still has its identifier. An existing layer may
    // show one that was retired since, and must go on finding it.
    vqTextObject& object = *VQ_TRY(textobj_find(id, is_new ? Retired::Skipped : Retired::Included));
    // The object's request is passed, as this one has only a place and no text.
    if (order.purpose == vqDrawPurpose::Rerender)
        return text_rerender_layer(object.request, type, transform, order);
    vqTransform fitted = transform;
    // The transform of an existing layer is fitted again to the object's base size. One for a new
    // drawing is used as it comes.
    if (!is_new)
        xform_update_for_size(fitted, object.request.given.size());
    return textobj_show(object, given.origin(), fitted, order);
}

int textobj_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqTextObject& object = *VQ_TRY(textobj_find(id));
    // These are the measures of the present picture, after scaling and turning. The rest is
    // answered from the request.
    if (attribute == ATTRWIDTH || attribute == ATTRHEIGHT)
        return rt_return_number(L, attribute == ATTRWIDTH ? object.size.width : object.size.height);
    return text_request_attribute(L, object.request, attribute);
}

// CreateTextObject(id, text[, align[, wrap width]])
int cmd_create_text_object(vqState* L) {
    rt_check_arg_count(L, 2, 4);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const auto object = std::make_shared<vqTextObject>();
    vqTextRequest& request = object->request;
    request.style = text_get_style();
    request.text = text_until_nul(vm_check_string(L, 2));
    request.align = rt_opt_int_arg(L, 3, POSITION_LEFT);
    request.cursor.right_margin = rt_opt_int_arg(L, 4, 0);
    if (request.cursor.right_margin < 0)
        return ERR_WRONG_USAGE;

    // An error from the release ends the command before anything is rendered, and the new object
    // is added only once its picture exists.
    VQ_TRY(textobj_release_id(id));
    take_image(*object, VQ_TRY(text_render_image(request)));
    // Known only after the rendering, and from then on the base for scaling. Later renderings
    // leave it alone.
    request.given = rect_of(object->size);
    objects.add(id, object);
    return rt_return_new_id(L, id);
}

// DisplayTextObject(id, x, y[, options])
int cmd_display_text_object(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint position = rt_get_point_args(L, 2);
    // Reading the table can run a script's metamethods, which may free the object.
    const std::shared_ptr<vqTextObject> held = objects.share(*VQ_TRY(textobj_find(id)));
    const vqTextObject& object = *held;
    // The options start from the object's own transform, so what the table leaves out stays as
    // ScaleTextObject and RotateTextObject have set it.
    vqDrawOptions options =
        VQ_TRY(xform_parse_options(L, 4, object.request.given.size(),
                                   {.initial = object.transform,
                                    .table_required = true,
                                    .smooth_rotation = object.request.style.has(TEXT_ANTIALIAS)}));
    xform_place_layer(options.layer);
    return textobj_show(object, position, options.transform, {.options = &options.layer});
}

// CopyTextObject(source, destination)
int cmd_copy_text_object(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId source = rt_get_object_id_arg(L, 1);
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    const vqTextObject& object = *VQ_TRY(textobj_find(source));
    // Releasing the destination would free the source if they were the same. The source is also
    // looked up before the release, so a missing one costs nothing.
    if (source == id)
        return ERR_WRONG_USAGE;
    VQ_TRY(textobj_release_id(id));
    textobj_duplicate(object, id);
    return rt_return_new_id(L, id);
}

// FreeTextObject(id)
int cmd_free_text_object(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The lookup makes a missing object an error here, which the release alone would let pass.
    return textobj_release_id(VQ_TRY(textobj_find(rt_get_object_id_arg(L, 1)))->id);
}

// ScaleTextObject(id, width, height)
int cmd_scale_text_object(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    vqTextObject& object = *VQ_TRY(textobj_for_change(rt_get_object_id_arg(L, 1)));
    // Scaling a text of 200 by 40 to 400 by 80 and then to 100 by 20 works from 200 by 40 both
    // times. The rotation is kept.
    const vqSize base = object.request.given.size();
    vqTransform transform = object.transform;
    transform.size = VQ_TRY(gfx_resolve_keep_aspect(base, rt_get_scaled_size_args(L, 2, base)));
    return textobj_transform(object, transform);
}

// RotateTextObject(id, degrees)
int cmd_rotate_text_object(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    vqTextObject& object = *VQ_TRY(textobj_for_change(rt_get_object_id_arg(L, 1)));
    vqTransform transform = object.transform;
    // The angle replaces the former one and keeps its sign: -450 becomes -90. A full turn becomes
    // 0, for which textobj_transform keeps the rendering's offset.
    transform.rotation = rt_get_int_arg(L, 2) % 360;
    return textobj_transform(object, transform);
}
