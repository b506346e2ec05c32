/*
 * Fills a vqStage in three steps that must run in order. tfx_find_subject finds the object by the
 * request's kind and leaves either a finished image or a layer; tfx_prepare_layer then decides for
 * a layer whether the effect draws through it or directly on the display, and sets image, position
 * and size; tfx_prepare_pictures flattens transparency and grabs the old picture, for which it
 * needs all of these. Later, tfx_take_layer_image can be called again when the layer has changed.
 */
#include "transition/stage.h"

#include <ranges>

#include "base/scope.h"
#include "display/async_draw.h"
#include "display/bitmap/transform.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/display.h"
#include "display/options.h"
#include "image/brush.h"
#include "image/renderer.h"
#include "kernels/blit.h"
#include "scene/text/text_object.h"

namespace {

// A picture that has both planes is drawn through its mask.
vqPicture with_one_plane(vqPicture picture) {
    // The mask wins. The picture is a copy, so the caller's own keeps both planes.
    if (picture.mask)
        picture.alpha = nullptr;
    return picture;
}

// Sets image and size together, so that the size is that of the image.
void set_image(vqStage& stage, const vqPicture& picture) {
    stage.image = with_one_plane(picture);
    stage.size = picture.size();
}

vqError take_top_layer(vqStage& stage) {
    // Called right after a layer has been created, so the list is not empty and its last entry is
    // the new one. The stage shares ownership of it.
    stage.layer = stage.scene->layers.back();
    return VQ_OK;
}

bool is_opaque(const vqBGPic& bgpic) {
    return bgpic.transparent_colour == NO_TRANSPARENCY && !bgpic.current.picture.alpha;
}

// The window shows the display's scene as it is, when it has the new picture.
void show_scene(vqDisplay& display, const vqBGPic& bgpic) {
    // If the display still has another picture, the switch did not get far enough to change what
    // the window should show.
    if (display.bgpic != &bgpic)
        return;
    try {
        const std::shared_ptr<vqBitmap> scene = bgpic_composite_bitmap(display, *display.bgpic);
        gfx_refresh_display_rect(*scene, display, blit_whole(scene->size()), vqRefresh::Scaled);
    } catch (const std::bad_alloc&) { // then it is left as it was
    }
}

// A switch that fails on its way may have given the display the new picture already, and the
// window is to show whichever it has.
vqResult<vqSceneChange> switch_or_show(const vqFXRequest& request, vqDisplay& display,
                                       const vqBGPic& bgpic) {
    // A switch can fail by an error result or by an exception. Both ways refresh the window first
    // and then pass the failure on unchanged.
    try {
        vqResult<vqSceneChange> change =
            bgpic_display_for_transition(request.id, request.window_position);
        if (!change)
            show_scene(display, bgpic);
        return change;
    } catch (const std::bad_alloc&) {
        show_scene(display, bgpic);
        throw;
    }
}

// The picture that is to take the place of the shown one, if it may.
vqResult<const vqBGPic*> find_new_bgpic(const vqFXRequest& request, const vqDisplay& display) {
    // Both the check before the start and the switch itself use this, so they refuse the same
    // requests. The new and the shown picture must both be opaque.
    const vqBGPic& bgpic = *VQ_TRY(bgpic_find(request.id));
    if (!is_opaque(bgpic) || !is_opaque(*display.bgpic))
        return ERR_WRONG_USAGE;
    VQ_TRY(display_check_bgpic_free(bgpic, &display));
    return &bgpic;
}

vqError switch_bgpic(const vqFXRequest& request, vqStage& stage) {
    // Every refusal made here comes before the stage or the display is touched.
    const vqBGPic& bgpic = *VQ_TRY(find_new_bgpic(request, *stage.display));
    stage.scene = nullptr; // the picture that leaves may be freed by the switch
    const vqSceneChange change = VQ_TRY(switch_or_show(request, *stage.display, bgpic));
    // Set only once the switch has succeeded: the end of the transition relies on it to draw the
    // new picture whole.
    stage.is_bgpic = true;
    stage.position = request.position;
    stage.old_picture = change.before;
    set_image(stage, {change.after});
    // The display already owns the new picture, but both of its surfaces go back to the old
    // pixels, so that the effect starts from what was visible.
    for (const auto& buffer : {stage.display->buffer, stage.display->composite})
        gfx_blt_bitmap(*change.before, buffer.get(), blit_whole(stage.size));
    return VQ_OK;
}

vqError find_brush(const vqFXRequest& request, vqStage& stage, vqImageLock& lock) {
    const vqBrush& brush = *VQ_TRY(brush_find(request.id));
    // Locked before anything is drawn, and the lock belongs to the caller, so it outlasts this
    // function.
    lock = vqImageLock(brush_share(brush));
    if (stage.display->layers_on) {
        // The layer is created hidden, so that the image does not show before the first frame
        // uncovers it.
        VQ_TRY(gfx_draw_object({.id = request.id,
                                .position = request.position,
                                .order = {.hidden = true, .quiet = true}}));
        return take_top_layer(stage);
    }
    stage.position = gfx_resolve_position(request.position, brush.size);
    set_image(stage, brush.picture);
    return VQ_OK;
}

vqError find_text_object(const vqFXRequest& request, vqStage& stage, vqImageLock& lock) {
    const vqTextObject& text = *VQ_TRY(textobj_find(request.id));
    lock = vqImageLock(textobj_share(text));
    // Resolved ahead of the branch because both ways need it. The text's offset is added only for
    // drawing without a layer; the layer is given the position without it.
    const vqPoint position = gfx_resolve_position(request.position, text.size);
    if (stage.display->layers_on) {
        VQ_TRY(layer_create_textobj(text, position, {.hidden = true, .quiet = true}));
        return take_top_layer(stage);
    }
    stage.position = position + text.offset;
    set_image(stage, text.picture);
    return VQ_OK;
}

// The check and the real drawing build their order here, so what was checked is what gets drawn.
vqObjectDrawing part_drawing(const vqFXRequest& request) {
    return {.type = vqObjectType::BGPicPart,
            .id = request.id,
            .part = request.part,
            .position = request.position,
            .with_layers = request.with_layers,
            .order = {.quiet = true}};
}

vqError find_bgpic_part(const vqFXRequest& request, vqStage& stage, vqImageLock& lock) {
    lock = vqImageLock(bgpic_list().share(*VQ_TRY(bgpic_find(request.id))));
    const vqObjectDrawing drawing = part_drawing(request);
    if (stage.display->layers_on) {
        VQ_TRY(gfx_draw_object(drawing));
        return take_top_layer(stage);
    }
    set_image(stage, {VQ_TRY(gfx_take_bgpic_part(drawing))});
    // The destination is resolved with the size of the part, not of the whole picture.
    stage.position = gfx_resolve_position(request.position, request.part.size());
    return VQ_OK;
}

vqResult<vqLayer*> find_layer(const vqFXRequest& request, const vqDisplay& display,
                              const vqBGPic& scene) {
    if (!display.layers_on)
        return ERR_LAYERS_REQUIRED;
    // For a layer the request's id is its position in the scene, not the id of an object.
    vqLayer* layer = layers_get_by_position(scene, request.id.number);
    if (!layer)
        return ERR_LAYER_RANGE;
    if (asyncdraw_uses_object(*layer))
        return ERR_LAYER_HAS_ASYNC_DRAW;
    return layer;
}

// Hidden layers count too.
bool is_overlapped(const vqBGPic& scene, const vqLayer& layer) {
    // Walks from the top down and stops at the layer itself, so only layers above it are tested.
    // With A, B and C from bottom to top and B as the layer, just C is compared; rectangles that
    // merely touch do not count.
    for (const auto& above : std::views::reverse(scene.layers)) {
        if (above.get() == &layer)
            break;
        if (!rect_intersect(above->display->screen, layer.display->screen).empty())
            return true;
    }
    return false;
}

bool needs_layer_mode(const vqFXRequest& request, const vqEffectFamily& family,
                      const vqStage& stage) {
    const vqLayer& layer = *stage.layer;
    // Any one of these is enough. Direct drawing puts plain pixels on the display, which would
    // cover layers above and pass over the layer's own transparency, tint and clip. In reverse its
    // image is an opaque grab of the scene, which leaves a family with its own transparency
    // nothing to work on.
    return request.force_layer_mode || request.async || stage.emulated_bgpic ||
           layer.transparency != 0 || layer.tint != 0 || layer.display->clip ||
           stage.display->auto_scaling() ||
           (stage.reverse && family.has(EFFECT_OWN_TRANSPARENCY)) ||
           is_overlapped(*stage.scene, layer);
}

vqError begin_emulation(vqStage& stage) {
    vqDisplay& display = *stage.display;
    stage.scene->layers_changed = false;
    // The emulated picture is scaled only if the display scales layers and the sizes differ.
    if (display.layer_scaling() && display.scale_size != stage.emulated_bgpic->current.size)
        return bgpic_scale_to_display(display, *stage.emulated_bgpic, false);
    return VQ_OK;
}

// What the display shows where the image goes, without sprites; black where that is off it.
std::shared_ptr<vqBitmap> tfx_grab_scene(const vqStage& stage, bool with_layer) {
    vqDisplay& display = *stage.display;
    const vqRect place = rect_at(stage.position, stage.size);
    const vqRect visible = rect_intersect(place, rect_of(display.bgpic->current.size));
    if (visible.empty())
        return gfx_bitmap_new(stage.size);

    // Overrides the layer's hidden state until this function returns. With `with_layer` true even
    // a hidden layer is drawn; without a layer on the stage the argument has no effect.
    std::optional<vqOverride<bool>> hidden;
    if (stage.layer)
        hidden.emplace(stage.layer->hidden, !with_layer);
    // The bitmap has the size of the whole picture, so the layers keep their coordinates, but only
    // the visible part is painted.
    vqBitmap scene(display.bgpic->current.size);
    layers_redraw_rect(display, *display.bgpic, scene, visible, REDRAW_NO_SPRITES);
    // Copies `place` and not `visible`, so the result has the stage's size. An image 100 wide at x
    // = -30 has 70 visible columns, and the result is still 100 wide with 30 black ones on the
    // left.
    return image_copy_region(scene, place).bitmap;
}

} // namespace

vqError tfx_check_subject(const vqFXRequest& request) {
    const vqDisplay& display = *current_output.display;
    switch (request.kind) {
    case vqObjectType::BGPic:
        return find_new_bgpic(request, display).error();
    case vqObjectType::Brush:
        return brush_find(request.id).error();
    case vqObjectType::TextObject:
        return textobj_find(request.id).error();
    case vqObjectType::BGPicPart:
        VQ_TRY(bgpic_find(request.id));
        return gfx_check_bgpic_part(part_drawing(request));
    default:
        // Looks in the display's own picture, whereas tfx_find_subject uses the current output,
        // which is the display's only once the transition has selected it.
        return find_layer(request, display, *display.bgpic).error();
    }
}

vqError tfx_find_subject(const vqFXRequest& request, vqStage& stage, vqImageLock& lock) {
    stage.display = current_output.display;
    // Shared, so that the scene stays alive while the transition runs; switch_bgpic gives it up
    // again.
    stage.scene = bgpic_list().share(*current_output.target);
    stage.emulated_bgpic = request.emulated_bgpic;
    stage.reverse = request.reverse();
    switch (request.kind) {
    case vqObjectType::BGPic:
        return switch_bgpic(request, stage);
    case vqObjectType::Brush:
        return find_brush(request, stage, lock);
    case vqObjectType::TextObject:
        return find_text_object(request, stage, lock);
    case vqObjectType::BGPicPart:
        return find_bgpic_part(request, stage, lock);
    default:
        // The stage becomes a co-owner, so the layer object outlives its removal from the scene.
        stage.layer = VQ_TRY(find_layer(request, *stage.display, *stage.scene))->shared_from_this();
        return VQ_OK;
    }
}

vqError tfx_prepare_layer(const vqFXRequest& request, const vqEffectFamily& family,
                          vqStage& stage) {
    const vqLayer& layer = *stage.layer;
    if (stage.emulated_bgpic)
        VQ_TRY(begin_emulation(stage));

    // A family that moves the layer leaves layer_mode alone and needs an image only for emulation.
    // Its position is the origin as given, while the size is the one on the screen.
    if (family.has(EFFECT_MOVES_LAYER)) {
        if (stage.emulated_bgpic)
            VQ_TRY(tfx_take_layer_image(stage));
        stage.position = layer.transformed->given.origin();
        stage.size = layer.transformed->screen.size();
        return VQ_OK;
    }

    stage.layer_mode = needs_layer_mode(request, family, stage);
    // Position and size must be set before the grab below, which reads both.
    stage.position = layer.display->screen.origin();
    stage.size = layer.display->screen.size();
    // Drawn directly in reverse, the new image is the scene without the layer, so that its
    // disappearance is an ordinary transition to what lies beneath. In the other cases the image
    // is the layer's own.
    if (stage.layer_mode || !stage.reverse)
        VQ_TRY(tfx_take_layer_image(stage));
    else if (stage.size.empty())
        return ERR_WRONG_USAGE;
    else
        stage.image = {tfx_grab_scene(stage, false)};
    return VQ_OK;
}

void tfx_prepare_pictures(const vqEffectFamily& family, vqStage& stage) {
    // switch_bgpic has already set the old picture, and both pictures are opaque.
    if (stage.is_bgpic)
        return;
    // Drawing the image over a grab of what lies beneath gives an opaque one that the effect can
    // copy as plain rectangles. In layer mode the planes are kept.
    if (!stage.layer_mode && stage.image.has_transparency() &&
        !family.has(EFFECT_OWN_TRANSPARENCY)) {
        const std::shared_ptr<vqBitmap> flat = tfx_grab_scene(stage, false);
        SafeBlt(stage.image, flat.get(), blit_whole(stage.size), stage.size, BLIT_DIRECT);
        stage.image = {flat};
    }
    // In reverse the layer is what leaves, so the old picture includes it; otherwise it shows the
    // scene before the layer appears. The mode selects which of the two flags counts.
    if (family.has(stage.layer_mode ? EFFECT_OLD_IN_LAYER : EFFECT_OLD_DIRECT))
        stage.old_picture = tfx_grab_scene(stage, stage.reverse);
}

vqResult<vqPicture> tfx_layer_image(const vqLayer& layer) {
    const vqDrawRequest& request = *layer.display;
    const vqPicture picture = with_one_plane(layer_get_source_bitmap(layer, request));
    const vqRect part = rect_at(request.part, request.screen.size());
    if (!picture.bitmap || part.empty())
        return ERR_WRONG_USAGE;
    // A layer that shows its whole bitmap shares it without a copy. A part is copied on each call,
    // so tfx_take_layer_image sees it as changed each time.
    return part == rect_of(picture.size()) ? picture : image_copy_region(picture, part);
}

vqResult<bool> tfx_take_layer_image(vqStage& stage) {
    vqPicture taken = VQ_TRY(tfx_layer_image(*stage.layer));
    // Compared by bitmap, not by pixels, and before layer_image is replaced. On the first call
    // there is nothing to match, so the result is true.
    const bool changed = taken.bitmap != stage.layer_image.bitmap;
    vqPicture image = taken;
    if (stage.emulated_bgpic) {
        const vqBitmap& shown = *taken.bitmap;
        std::shared_ptr<vqBitmap> copy = stage.image.bitmap;
        // The copy is reused while size and format stay the same, so a layer that grows from 200
        // to 300 wide gets a new one. The layer's pixels are copied in only if they changed or the
        // copy is new; otherwise the scene rendered earlier stays.
        if (!copy || copy->size() != shown.size() || copy->format() != shown.format())
            copy = vqBitmap::uncleared(shown.size(), shown.format());
        // Where the scene does not reach, the layer's own pixels show.
        if (changed || copy != stage.image.bitmap)
            pix_blit(shown, *copy, blit_whole(shown.size()));
        // Only the bitmap is exchanged; mask and alpha remain those of the layer.
        image.bitmap = std::move(copy);
    }
    // Keeps the layer's own picture apart from the copy, for the comparison in the next call.
    stage.layer_image = std::move(taken);
    stage.image = std::move(image);
    return changed;
}
