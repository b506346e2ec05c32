// Where a layer lies, and how its transformed and display requests are rendered.
#include "base/scope.h"
#include "display/async_draw.h"
#include "display/display.h"
#include "scene/layers/layer.h"
#include "scene/repaint.h"

namespace {

bool is_text(vqObjectType type) {
    return type == vqObjectType::TextObject || type == vqObjectType::TextOut ||
           type == vqObjectType::Print;
}

vqTransform rendering_transform(const vqLayer& layer) {
    // The check is given a copy, so whatever it does to the transform, the layer keeps its own.
    vqTransform transform = layer.transform;
    if (is_text(layer.type))
        xform_check_uniform(transform);
    return transform;
}

// The display's scale is applied after the layer's own transform: a and c feed x, b and d feed y.
// The identity at a scale of 2 by 3 becomes {2, 0, 0, 3}. An uneven scale marks the transform as
// general, and an even one leaves the mark as it was.
vqTransform scaled_for_display(vqTransform transform, const vqDisplay& display) {
    const vqScale scale = {display.scale_x, display.scale_y};
    const auto [a, b, c, d] = transform.matrix;
    transform.matrix = {a * scale.x, b * scale.y, c * scale.x, d * scale.y};
    transform.smooth = display.smooth_scale();
    transform.found_scale = {transform.found_scale.x * scale.x, transform.found_scale.y * scale.y};
    transform.general |= !scale_is_uniform(scale);
    return transform;
}

vqRect moved_to(vqRect rect, vqPoint origin) { return rect_at(origin, rect.size()); }

vqPoint display_position(vqPoint position, const vqDisplay& display) {
    return {rt_round_to_int(position.x * display.scale_x),
            rt_round_to_int(position.y * display.scale_y)};
}

// A copy of the base request, ready to be rendered. A transition's images stay with the layer.
vqDrawRequestPtr fresh_request(const vqLayer& layer, const vqTransform& transform,
                               bool for_display) {
    vqDrawRequestPtr request = layer.base->clone();
    request->picture = {};
    request->part = {};
    // The effect is carried over from the current display request, so a transition that is under
    // way survives the new rendering.
    request->effect = layer.display->effect;
    // A region that is not to follow the layer's transform is still adapted for the display, but
    // stays as it is in the unscaled request.
    if (request->clip && (for_display || !layer.no_clip_transform))
        request->clip =
            clipregion_transform(*request->clip, {.anchor = layer.anchor,
                                                  .matrix = transform.matrix,
                                                  .position_matrix = layer.transform.matrix,
                                                  .layer_scaled = for_display,
                                                  .display_only = layer.no_clip_transform});
    return request;
}

// Has the layer's kind draw into `request`. The layer itself is left as it was.
vqError render(vqLayer& layer, const vqDrawRequestPtr& request, const vqTransform& transform,
               bool for_display) {
    // Drawing ends in layer_place, which writes to layer.display. The new request therefore takes
    // that slot for the duration of the call, and the old one returns even after an error.
    const vqOverride slot(layer.display, request);
    return request->draw(
        layer.type, layer.object_id(), transform,
        {.purpose = vqDrawPurpose::Rerender, .layer = &layer, .for_display = for_display});
}

vqResult<vqDrawRequestPtr> render_for_display(vqLayer& layer, const vqDrawRequest& unscaled) {
    const vqDisplay& display = *current_output.display;
    const vqTransform transform = scaled_for_display(rendering_transform(layer), display);
    const vqDrawRequestPtr request = fresh_request(layer, transform, true);
    // A line keeps its place in `screen` and other kinds in `given`. layer_place relies on this:
    // for the display it keeps the origin of a line's screen area, and works out that of the
    // others from the drawn area.
    if (layer.type == vqObjectType::Line)
        request->screen =
            moved_to(request->screen, display_position(unscaled.screen.origin(), display));
    else
        request->given =
            moved_to(request->given, display_position(unscaled.given.origin(), display));
    VQ_TRY(render(layer, request, transform, true));
    return request;
}

// Puts finished requests in place and tells those that draw asynchronously. The new ones must be
// complete by now, as the effect is cleared from the old display request, from which fresh_request
// copies it.
void install(vqLayer& layer, vqDrawRequestPtr transformed, vqDrawRequestPtr display) {
    layer.display->effect = {};
    // The effect belongs to the display request alone. If one request serves as both, clearing it
    // here would end the transition.
    if (transformed != display)
        transformed->effect = {};
    layer.transformed = std::move(transformed);
    layer.display = std::move(display);
    asyncdraw_broadcast_changed(layer);
}

// The screen area is shifted by the change of the anchored position and not set to it, since a
// transform may have put the two apart. An anchored x that goes from 10 to 25 moves the area by
// 15.
void move_request(vqDrawRequest& request, vqPoint position, vqPoint anchor_offset) {
    const vqPoint anchored = position - anchor_offset;
    request.given = moved_to(request.given, position);
    request.screen = request.screen.moved_by(anchored - request.anchored);
    request.anchored = anchored;
}

// Margins are not scaled in step with the position, so the nominal corner is what is scaled.
vqPoint scaled_corner(const vqLayer& layer, const vqDisplay& display) {
    const vqRect unscaled = layer.transformed->screen;
    const vqMargins before = layer.base->margins;
    const vqMargins after = layer.display->margins;
    // With a margin of 2, x 10, a scale of 2 and a scaled margin of 3, the result is (2 + 10) * 2
    // - 3 = 21, where scaling x alone would give 20.
    return {to_int32((before.left + unscaled.x) * display.scale_x - after.left),
            to_int32((before.top + unscaled.y) * display.scale_y - after.top)};
}

} // namespace

bool layers_are_scaled(const vqDisplay& display) {
    return display.layer_scaling() && (display.scale_x != 1 || display.scale_y != 1);
}

// Called back during drawing to record the result in whichever request is in layer.display at the
// time. Margins are noted for the display rendering, where scaled_corner needs them later.
void layer_place(const vqDrawOrder& order, vqRect area, vqPicture picture,
                 const vqMargins* margins) {
    const vqLayer& layer = *order.layer;
    vqDrawRequest& request = *layer.display;
    if (margins && order.for_display)
        request.margins = *margins;
    // The anchor's offset is taken from the given size, not from that of the transformed picture.
    if (layer.type != vqObjectType::Line)
        request.screen = area.moved_by(-layer.anchor.offset_in(request.given.size()));
    else
        request.screen = order.for_display ? moved_to(area, request.screen.origin()) : area;
    request.picture = std::move(picture);
}

// Moves a layer without rendering it again, and returns the area that covers both its old and new
// place.
vqRect layer_move_to(vqLayer& layer, vqPoint position) {
    const vqRect before = layer.display->screen;
    if (position == vqPoint{USELAYERPOSITION, USELAYERPOSITION})
        return before;

    // A copy, because moving the base request overwrites its rectangle.
    const vqRect given = layer.base->given;
    position = layer_position_or(position, given.origin());
    const vqPoint anchor_offset = layer.anchor.offset_in(given.size());
    move_request(*layer.base, position, anchor_offset);
    // The base, transformed and display requests may be one and the same. A separate display
    // request just gets a new corner, derived from the transformed one, which must have been moved
    // before.
    if (layer.transformed != layer.base)
        move_request(*layer.transformed, position, anchor_offset);
    if (layer.display != layer.transformed)
        layer.display->screen = moved_to(before, scaled_corner(layer, *current_output.display));
    return rect_unite(before, layer.display->screen);
}

vqError layer_render_transformed(vqLayer& layer) {
    const vqDisplay& display = *current_output.display;
    const vqTransform transform = rendering_transform(layer);
    const vqDrawRequestPtr request = fresh_request(layer, transform, false);
    // Comes first, because the rendering for the display takes its position from this request.
    VQ_TRY(render(layer, request, transform, false));

    // A second rendering is needed only if the output goes to the picture on display and that is
    // scaled; otherwise one request serves both purposes. If it fails, the return comes before
    // install and the layer keeps its old requests.
    const bool scaled = layers_are_scaled(display) && current_output.target == display.bgpic;
    install(layer, request, scaled ? VQ_TRY(render_for_display(layer, *request)) : request);
    return VQ_OK;
}

vqError layer_rebuild(vqLayer& layer, vqObjectType type, vqObjectId id, vqDrawRequest& request,
                      vqTransform transform) {
    return request.draw(
        type, id, transform,
        {.purpose = vqDrawPurpose::Replace, .layer = &layer, .hidden = layer.hidden});
}

// The transformed request does not depend on the display's scale and is kept; just the display
// request is made anew.
vqError layer_rescale(vqLayer& layer) {
    install(layer, layer.transformed, VQ_TRY(render_for_display(layer, *layer.transformed)));
    return VQ_OK;
}

vqError layers_rescale_all(vqDisplay& display, vqBGPic& bgpic) {
    // render_for_display takes the scale from current_output, so this has to point to the given
    // display while the layers are rendered. The first error ends the loop, with the layers before
    // it already rescaled.
    const vqOverride output(current_output, vqCurrentOutput{&display, &bgpic});
    for (const auto& layer : bgpic.layers)
        VQ_TRY(layer_rescale(*layer));
    return VQ_OK;
}

// Notes which display request goes with which layer, in the form that layers_swap_display_requests
// takes.
vqLayerDisplays layers_display_requests(const vqBGPic& bgpic) {
    vqLayerDisplays displays;
    displays.reserve(bgpic.layers.size());
    for (const auto& layer : bgpic.layers)
        displays.emplace_back(layer, layer->display);
    return displays;
}

// Exchanges the requests held in the list with those in the layers. A second call with the same
// list undoes the first.
void layers_swap_display_requests(vqLayerDisplays& displays) noexcept {
    for (auto& [layer, display] : displays)
        layer->display.swap(display);
}

void layers_unscale_all(vqBGPic& bgpic) {
    for (const auto& layer : bgpic.layers) {
        if (layer->display == layer->transformed)
            continue;
        // Has to be read before the next line, which drops the request that holds the effect.
        const bool in_transition = layer->display->effect.bitmap || layer->effect_busy;
        layer->display = layer->transformed;
        if (in_transition)
            asyncdraw_broadcast_changed(*layer);
    }
}

// A request without a bitmap of its own falls back on the object's image for the base request's
// frame. Without an object its picture is returned even if empty.
vqPicture layer_get_source_bitmap(const vqLayer& layer, const vqDrawRequest& request) {
    return request.picture.bitmap || !layer.object ? request.picture
                                                   : layer.object->image(layer.base->frame);
}

// During a transition the effect's picture is what is seen, so it goes before the layer's own.
vqPicture layer_get_shown_images(const vqLayer& layer, const vqDrawRequest& request) {
    return request.effect.bitmap ? request.effect : layer_get_source_bitmap(layer, request);
}

vqRect layer_display_area(const vqLayer& layer) { return layer.display->screen; }

// Starts from the base request's picture and not from an earlier result, so repeated transforms do
// not build on each other. The source rectangle is the base's part at the given size.
void layer_place_transformed(const vqDrawOrder& order, vqRect given, const vqTransform& transform) {
    const vqLayer& layer = *order.layer;
    vqPlacedPicture placed = xform_build_image(
        layer_get_source_bitmap(layer, *layer.base), rect_at(layer.base->part, given.size()),
        given.origin(), layer.anchor, transform.matrix, transform.smooth);
    layer_place(order, placed.area, std::move(placed.picture));
}
