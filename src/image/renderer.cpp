/*
 * Draws a brush, an anim frame or a part of either a brush or a background picture, straight into
 * the current output or as a new layer. Each drawing is first resolved into a Job: the object is
 * looked up, its options are settled, then its position and source region. After that the output
 * is made ready, and a part wanted with its layers is replaced by a rendered copy. Layers keep a
 * vqImageRequest, whose draw() sends the stored part and position through the same path again.
 */
#include "image/renderer.h"

#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "image/bgpic_show.h"
#include "image/brush.h"
#include "image/output.h"
#include "image/scene.h"

namespace {

// As the number of a BGPicPart's picture, and as a coordinate of its position.
constexpr int32_t SHOWN_BGPIC = -1;
constexpr int32_t SAME_AS_SOURCE = -1;

// A drawing with everything looked up and resolved.
struct Job {
    vqDrawSource source;
    vqDrawOptions options;
    // Where the anchor goes, not the upper left corner; the anchor's offset is subtracted when the
    // drawing is shown.
    vqPoint position;
};

// A layer may still show an object that has been released, so replacing it must find retired ones
// too.
Retired retired_objects(const vqObjectDrawing& drawing) {
    return drawing.order.purpose == vqDrawPurpose::Replace ? Retired::Included : Retired::Skipped;
}

// An object that is drawn is no longer the output. Script code in the options may select it again,
// so this is seen to once more when they have been read.
void end_selection_of_source(const vqObjectDrawing& drawing) {
    // Of an anim, just the selected frame counts: another frame can be drawn while the selection
    // stays. A part of a brush ends the selection of the whole brush, and a part of a background
    // picture ends none.
    const bool selected = drawing.type == vqObjectType::Anim
                              ? output_is_object(vqObjectType::Anim, drawing.id) &&
                                    current_output.target->selection.frame == drawing.frame
                              : drawing.type != vqObjectType::BGPicPart &&
                                    output_is_object(vqObjectType::Brush, drawing.id);
    if (selected)
        display_restore_output(*current_output.display);
}

vqResult<vqDrawSource> find_brush(const vqObjectDrawing& drawing) {
    end_selection_of_source(drawing);
    const vqBrush& brush = *VQ_TRY(brush_find(drawing.id, retired_objects(drawing)));
    return vqDrawSource{brush_share(brush), brush.picture,
                        drawing.type == vqObjectType::Brush ? rect_of(brush.size) : drawing.part};
}

vqResult<vqDrawSource> find_bgpic(const vqObjectDrawing& drawing) {
    const vqBGPic& bgpic = drawing.id.number == SHOWN_BGPIC
                               ? *current_output.display->bgpic
                               : *VQ_TRY(bgpic_find(drawing.id, retired_objects(drawing)));
    return vqDrawSource{bgpic_list().share(bgpic), bgpic.script.picture, drawing.part};
}

vqResult<vqDrawSource> find_source(const vqObjectDrawing& drawing) {
    switch (drawing.type) {
    case vqObjectType::Brush:
    case vqObjectType::BrushPart:
        return find_brush(drawing);
    case vqObjectType::BGPicPart:
        return find_bgpic(drawing);
    case vqObjectType::Anim:
        return anim_draw_source(drawing.id, drawing.frame, retired_objects(drawing));
    default:
        return ERR_WRONG_USAGE;
    }
}

vqResult<vqDrawOptions> choose_options(const vqObjectDrawing& drawing, const vqDrawSource& source) {
    // With a transform given, no options table is read. A replacement may have another size, so
    // its transform is updated for the new part; otherwise it is taken as it is.
    if (drawing.transform) {
        vqDrawOptions options{*drawing.transform};
        if (drawing.order.purpose == vqDrawPurpose::Replace)
            xform_update_for_size(options.transform, source.part.size());
        return options;
    }
    vqOptionRules rules = {.table_required = drawing.type != vqObjectType::BGPicPart};
    rules.initial.size = source.drawn_size;
    xform_update_for_size(rules.initial, source.part.size());
    if (drawing.options_arg == 0)
        return vqDrawOptions{rules.initial};
    return xform_parse_options(drawing.L, drawing.options_arg, source.part.size(), rules);
}

// What is drawn, from where and to where.
vqResult<Job> locate(const vqObjectDrawing& drawing) {
    vqDrawSource source = VQ_TRY(find_source(drawing));
    // An empty part is refused before the options are read, so no script code runs for it.
    const vqSize size = source.part.size();
    if (size.empty())
        return ERR_SIZE_NOT_POSITIVE;
    vqDrawOptions options = VQ_TRY(choose_options(drawing, source));
    end_selection_of_source(drawing);
    xform_place_layer(options.layer);

    vqPoint position = gfx_resolve_position(drawing.position, size, options.transform.anchor);
    const vqPoint from = gfx_resolve_position_in(source.picture.size(), source.part.origin(), size);
    // Either axis is settled by itself: with the part at (40, 10), a resolved position of (-1, 25)
    // becomes (40, 25).
    if (drawing.type == vqObjectType::BGPicPart)
        position = {position.x == SAME_AS_SOURCE ? from.x : position.x,
                    position.y == SAME_AS_SOURCE ? from.y : position.y};
    source.part = VQ_TRY(gfx_cut_region(rect_at(from, size), source.picture.size()));
    return Job{std::move(source), std::move(options), position};
}

vqResult<Job> prepare(const vqObjectDrawing& drawing) {
    Job job = VQ_TRY(locate(drawing));
    // Comes after locate, so that a drawing that fails there changes no selected object, and so
    // that the output checked is the one that script code in the options has left.
    VQ_TRY(select_target_check());

    if (drawing.with_layers) {
        vqDrawSource& source = job.source;
        // The cast holds only for a background picture, so with_layers must not be set for other
        // types.
        const auto& bgpic = static_cast<const vqBGPic&>(*source.object);
        source.picture = image_copy_region(*bgpic_render_layers(bgpic, source.part), source.part);
        // The copy begins at its own corner, so a part of 100 by 50 at (30, 20) is now at (0, 0).
        source.part = rect_of(source.part.size());
        // Tells make_layer that the object does not hold this picture, so the request must.
        source.temporary = true;
    }
    return job;
}

void show_untransformed(const Job& job) {
    const vqRect part = job.source.part;
    // If the anchor lies at (50, 20) within the part, a position of (200, 100) puts the upper left
    // corner at (150, 80).
    const vqPoint to = job.position - job.options.transform.anchor.offset_in(part.size());
    gfx_show_drawing(job.source.picture, {part.origin(), to, part.size()});
}

void show_transformed(const Job& job) {
    const vqTransform& transform = job.options.transform;
    const vqPlacedPicture placed =
        xform_build_image(job.source.picture, job.source.part, job.position, transform.anchor,
                          transform.matrix, transform.smooth);
    // The offset is measured in the part before its transform, not in the area that the built
    // image takes up.
    const vqPoint to = placed.area.origin() - transform.anchor.offset_in(job.source.part.size());
    gfx_show_drawing(placed.picture, blit_whole(placed.area.size(), to));
}

vqError make_layer(const vqObjectDrawing& drawing, const Job& job) {
    const auto request = std::make_shared<vqImageRequest>();
    // This also marks the layer for later: draw() takes a stored bitmap on a background picture
    // part to mean that layers are to be rendered in again.
    if (job.source.temporary)
        request->picture = job.source.picture;
    request->given = request->screen = rect_at(job.position, job.source.part.size());
    request->part = job.source.part.origin();
    request->frame = drawing.frame;
    request->frame_count = job.source.frame_count;
    request->frame_delay = job.source.frame_delay;

    vqDrawOrder order = drawing.order;
    // Points into the job, so it holds no longer than this call. Options that the order brings
    // along come first.
    if (!order.options)
        order.options = &job.options.layer;
    // Must precede the showing: with layers on, gfx_show_drawing may mark the area of the last
    // layer.
    VQ_TRY(layer_create(drawing.type, job.source.object, request, job.options.transform, order));
    if (order.shows_layer() && job.options.transform.matrix.is_identity())
        show_untransformed(job);
    return VQ_OK;
}

} // namespace

vqError gfx_draw_object(const vqObjectDrawing& drawing) {
    const Job job = VQ_TRY(prepare(drawing));
    // Asked after prepare, because script code in the options may have changed the current
    // display.
    if (current_output.display->layers_on)
        return make_layer(drawing, job);
    if (job.options.transform.matrix.is_identity())
        show_untransformed(job);
    else
        show_transformed(job);
    return VQ_OK;
}

// Runs for its errors alone: the options are read, but the output is not prepared and nothing is
// drawn.
vqError gfx_check_bgpic_part(const vqObjectDrawing& drawing) { return locate(drawing).error(); }

vqResult<std::shared_ptr<vqBitmap>> gfx_take_bgpic_part(const vqObjectDrawing& drawing) {
    const Job job = VQ_TRY(prepare(drawing));
    return image_copy_region(*job.source.picture.bitmap, job.source.part).bitmap;
}

void gfx_show_drawing(vqPictureRef picture, vqBlitArea area) {
    vqDisplay& display = *current_output.display;
    const vqBGPic& target = *current_output.target;
    // Into a background picture's layers nothing is copied here; the last layer's area is noted as
    // damaged instead, so the list must not be empty. On a display whose layers are scaled, this
    // does nothing at all.
    if (display.output_kind == vqObjectType::BGPic)
        display.damage.push_back(layer_display_area(*target.layers.back()));
    else if (display.output_kind != vqObjectType::Display || !layers_are_scaled(display))
        SafeBlt(picture, display.output.bitmap.get(), area, target.script.size, BLIT_OBJECT,
                target.clip.get());
}

std::shared_ptr<vqDrawRequest> vqImageRequest::clone() const {
    return std::make_shared<vqImageRequest>(*this);
}

vqError vqImageRequest::draw(vqObjectType type, vqObjectId id, const vqTransform& transform,
                             const vqDrawOrder& order) {
    // A rerender just places the layer anew under the transform, without looking its object up.
    // Other purposes draw from the object again.
    if (order.purpose != vqDrawPurpose::Rerender)
        return gfx_draw_object({.type = type,
                                .id = id,
                                .frame = frame,
                                .part = rect_at(part, given.size()),
                                .position = given.origin(),
                                .with_layers = type == vqObjectType::BGPicPart && picture.bitmap,
                                .transform = &transform,
                                .order = order});
    layer_place_transformed(order, given, transform);
    return VQ_OK;
}
