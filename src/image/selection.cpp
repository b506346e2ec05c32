// Selecting an object as the output, and coming back from it.
#include "display/async_draw.h"
#include "display/bitmap/transform.h"
#include "display/blit/blit.h"
#include "image/brush.h"
#include "image/commands.h"
#include "image/output.h"
#include "image/scene.h"
#include "runtime/command.h"

namespace {

// The kinds that stand for the planes of one picture. This includes the Brush kind that
// output_to_display sets for a back buffer, so the answer alone doesn't prove that a script
// selected an object.
bool is_plane(vqObjectType kind) {
    return kind != vqObjectType::Display && kind != vqObjectType::BGPic;
}

// Only finds the picture. Nothing is prepared for a change yet: select_target_check looks the
// object up again through picture_to_draw_into before the first drawing.
vqResult<vqPicture*> picture_to_select(vqObjectId id, vqSelection selection) {
    switch (selection.type) {
    case vqObjectType::Brush:
        return &VQ_TRY(brush_find(id))->picture;
    case vqObjectType::BGPic: {
        vqBGPic& bgpic = *VQ_TRY(bgpic_find(id));
        // A shown picture can be drawn into only by way of its layers, which select_layers
        // handles, so its planes are refused here.
        if (display_showing(bgpic))
            return ERR_MODIFY_SHOWN_BGPIC;
        return &bgpic.base.picture;
    }
    case vqObjectType::Anim:
        return anim_frame_to_select(id, selection.frame);
    default:
        return ERR_WRONG_USAGE;
    }
}

// The counterpart of picture_to_select for the moment something is about to be drawn. It takes the
// lookups meant for changing an object, and these may refuse.
vqResult<vqPicture*> picture_to_draw_into(vqObjectId id, vqSelection selection) {
    switch (selection.type) {
    case vqObjectType::Brush:
        return &VQ_TRY(brush_for_drawing(id))->picture;
    case vqObjectType::BGPic:
        return &VQ_TRY(bgpic_for_change(id))->base.picture;
    case vqObjectType::Anim:
        return anim_frame_to_draw_into(id, selection.frame);
    default:
        return ERR_WRONG_USAGE;
    }
}

// What the output gets of the picture. In any mode but SELMODE_COMBO a Brush kind gets the bitmap
// alone, without mask and alpha. The mask or alpha plane may be null here, as a picture need not
// have one until provide_plane adds it.
vqPicture selected_planes(const vqPicture& picture, vqObjectType kind, int32_t mode) {
    if (kind == vqObjectType::Mask)
        return {.mask = picture.mask};
    if (kind == vqObjectType::AlphaChannel)
        return {.alpha = picture.alpha};
    return mode == SELMODE_COMBO ? picture : vqPicture{picture.bitmap};
}

// A picture has a mask or an alpha plane, so the one that is drawn into drives the other out.
void provide_plane(vqPicture& picture, vqObjectType kind) {
    // Example: a picture with an alpha plane is selected with SelectMask. Its first drawing gives
    // it a new mask and drops the alpha plane, while the bitmap stays the same object.
    // share_base_planes relies on that, as it recognises shared sets by their bitmap.
    const vqSize size = picture.size();
    if (kind == vqObjectType::Mask)
        picture = {picture.bitmap, picture.mask ? picture.mask : gfx_mask_new(size, true), nullptr};
    else
        picture = {picture.bitmap, nullptr,
                   picture.alpha ? picture.alpha : gfx_chunky_new(size, 255)};
}

// The sets that are the base set under another name follow it when its planes come and go.
void share_base_planes(vqBGPic& bgpic) {
    for (vqImageSet* set : {&bgpic.script, &bgpic.current})
        if (set->picture.bitmap == bgpic.base.picture.bitmap)
            set->picture = bgpic.base.picture;
}

// Drawing went into the base set only, so sets with a bitmap of their own are rendered again from
// it, each at its own size. A set that shares the base bitmap has the drawing already.
void rescale_from_base(vqBGPic& bgpic) {
    const auto rescale = [&base = bgpic.base](vqImageSet& set) {
        if (set.picture.bitmap != base.picture.bitmap)
            set.picture = image_scale(base.picture, rect_of(base.size), set.size, false);
    };
    // Has to be read before the script set is rescaled, which gives that set a new bitmap.
    // Compared afterwards, the two would look different, and the current set would get a second
    // rendering instead of sharing the script's.
    const bool current_is_script = bgpic.current.picture.bitmap == bgpic.script.picture.bitmap;
    rescale(bgpic.script);
    if (current_is_script)
        bgpic.current = bgpic.script;
    else
        rescale(bgpic.current);
}

// Layer mode: the target is the picture itself, not a node made for the selection, and `output`
// gets no planes. Selecting the same picture again returns at once and so keeps the damage
// collected so far.
vqError select_layers(vqBGPic& bgpic) {
    vqDisplay& display = *current_output.display;
    if (display.output_kind == vqObjectType::BGPic && current_output.target == &bgpic)
        return VQ_OK;
    // The former selection ends before the checks below, so it is gone even when they fail.
    display_restore_output(display);
    if (!display.layers_on)
        return ERR_LAYERS_REQUIRED;
    if (&bgpic != display.bgpic && display_showing(bgpic))
        return ERR_BGPIC_OF_OTHER_DISPLAY;

    // display_restore_output repaints what this list holds when the shown picture is deselected,
    // so it must start empty.
    display.damage.clear();
    display_push_select_state(display, true, bgpic.script.size.width);
    display.output_kind = vqObjectType::BGPic;
    current_output.target = &bgpic;
    return VQ_OK;
}

int select_plane(vqState* L, vqObjectType kind) {
    const int count = rt_check_arg_count(L, 1, 3);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqObjectType type = count >= 2 ? vqObjectType{rt_get_int_arg(L, 2)} : vqObjectType::Brush;
    // An anim needs its frame named, so SelectMask(id, type) with two arguments is refused for it.
    // For the other types the frame defaults to 0.
    if (type == vqObjectType::Anim && count == 2)
        return ERR_TOO_FEW_ARGUMENTS;
    return select_output_target(type, id, kind, rt_opt_int_arg(L, 3, 0), SELMODE_NORMAL);
}

// current_output.target is a plain pointer. This finds the shared pointer that owns it: one of the
// display's two nodes, or else the entry in the list of background pictures.
std::shared_ptr<vqBGPic> share_target(const vqDisplay& display, vqBGPic& target) {
    for (const auto& node : {display.selection_node, display.double_buffer_node})
        if (node.get() == &target)
            return node;
    return bgpic_list().share(target);
}

// What a display that is not current draws into: selections end with the display's turn.
vqBGPic* target_of(const vqDisplay& display) {
    if (&display == current_output.display)
        return current_output.target;
    return display.double_buffering == vqDoubleBuffering::On ? display.double_buffer_node.get()
                                                             : display.bgpic;
}

} // namespace

// Lets a brush, a frame or a back buffer act as a target like a background picture does. The node
// has no planes, only the identity and the size; with the three sets equal in size, nothing is
// scaled between them.
std::shared_ptr<vqBGPic> bgpic_target_init(vqObjectId id, vqSelection selection, vqSize size) {
    auto node = std::make_shared<vqBGPic>();
    node->id = id;
    node->selection = selection;
    node->base.size = node->script.size = node->current.size = size;
    return node;
}

// Sharing the target keeps its address from being used for another one, so the pointer comparison
// in stands() can be relied on.
vqHeldOutput::vqHeldOutput()
    : display_(display_lock_current()),
      target_(share_target(*current_output.display, *current_output.target)),
      layers_on_(current_output.display->layers_on) {}

bool vqHeldOutput::stands() const {
    return target_of(display()) == target_.get() && display().layers_on == layers_on_;
}

// Takes the display's target of this moment, not the held one. The two are the same only while
// stands() is true.
vqOverride<vqCurrentOutput> vqHeldOutput::install() const {
    return {current_output, vqCurrentOutput{&display(), target_of(display())}};
}

// Example: after SelectMask(5) the kind is Mask and the target's selection type is Brush, so this
// is true for brush 5. With the plain display as output it is false, even for the id of the shown
// picture.
bool output_is_object(vqObjectType type, vqObjectId id) {
    const auto [display, target] = current_output;
    if (!display || target->id != id)
        return false;
    return display->output_kind == vqObjectType::BGPic
               ? type == vqObjectType::BGPic
               : is_plane(display->output_kind) && target->selection.type == type;
}

// The Brush kind also covers a background picture selected outside layer mode and a back buffer;
// both get the brush error.
vqError output_check_no_plane_selected() {
    switch (current_output.display->output_kind) {
    case vqObjectType::Brush:
        return current_output.target->selection.type == vqObjectType::Anim ? ERR_ANIM_SELECTED
                                                                           : ERR_BRUSH_SELECTED;
    case vqObjectType::Mask:
        return ERR_MASK_SELECTED;
    case vqObjectType::AlphaChannel:
        return ERR_ALPHA_SELECTED;
    default:
        return VQ_OK;
    }
}

vqError output_check_nothing_selected() {
    const vqDisplay& display = *current_output.display;
    // Comes first because a back buffer has the Brush kind and would otherwise be reported as a
    // selected brush.
    if (display.double_buffering == vqDoubleBuffering::On)
        return ERR_DOUBLE_BUFFER_ACTIVE;
    VQ_TRY(output_check_no_plane_selected());
    return display.output_kind == vqObjectType::BGPic ? ERR_BGPIC_SELECTED : VQ_OK;
}

void output_to_display(vqDisplay& display) {
    const bool buffered = display.double_buffering == vqDoubleBuffering::On;
    display.output_kind = buffered ? vqObjectType::Brush : vqObjectType::Display;
    display.output = {buffered ? display.back_buffer : nullptr};
    // The target belongs to the current display, so resetting another display must leave it alone.
    if (&display == current_output.display)
        current_output.target = buffered ? display.double_buffer_node.get() : display.bgpic;
}

vqError select_output_target(vqObjectType type, vqObjectId id, vqObjectType kind, int32_t frame,
                             int32_t mode) {
    vqDisplay& display = *current_output.display;
    // Scripts count frames from 1 and the selection from 0: frame 3 of an anim is stored as 2.
    const vqSelection selection = {type, type == vqObjectType::Anim ? frame - 1 : frame};
    if (display.output_kind == kind && output_is_object(type, id) &&
        current_output.target->selection.frame == selection.frame)
        return VQ_OK;

    // Ends the former selection before the lookup, so an id that isn't found still leaves that
    // selection ended.
    display_restore_output(display);
    const vqPicture& picture = *VQ_TRY(picture_to_select(id, selection));
    display.selection_node = bgpic_target_init(id, selection, picture.size());
    current_output.target = display.selection_node.get();
    display_push_select_state(display, false, picture.size().width);
    // While this is On, display_restore_output returns without doing anything. Suspended lets it
    // end the selection, and tells it to go back to the back buffer afterwards.
    if (display.double_buffering == vqDoubleBuffering::On)
        display.double_buffering = vqDoubleBuffering::Suspended;
    display.output_kind = kind;
    display.output = selected_planes(picture, kind, mode);
    return VQ_OK;
}

// Makes the selected object ready for its first drawing. Later calls return early through
// `modified`, as do those for targets other than the selection node: the display, a back buffer or
// a picture in layer mode.
vqError select_target_check() {
    vqDisplay& display = *current_output.display;
    vqBGPic& target = *current_output.target;
    if (target.selection.modified || &target != display.selection_node.get())
        return VQ_OK;

    // The node holds only the id, so the object is looked up anew. If that fails, `modified` stays
    // false and the next drawing tries again.
    vqPicture& picture = *VQ_TRY(picture_to_draw_into(target.id, target.selection));
    if (display.output_kind != vqObjectType::Brush) {
        provide_plane(picture, display.output_kind);
        // provide_plane may just have made the plane, so the output chosen at selection time could
        // still hold a null one.
        display.output = selected_planes(picture, display.output_kind, SELMODE_NORMAL);
        if (target.selection.type == vqObjectType::BGPic)
            share_base_planes(*VQ_TRY(bgpic_find(target.id)));
    }
    // Also tells display_restore_output that the scaled sets of a background picture are out of
    // date.
    target.selection.modified = true;
    return VQ_OK;
}

void display_restore_output(vqDisplay& display, Flush flush) {
    if (display.output_kind == vqObjectType::Display ||
        display.double_buffering == vqDoubleBuffering::On)
        return;
    // Must be worked out before output_to_display overwrites both the kind and the target.
    const bool shown_was_selected =
        display.output_kind == vqObjectType::BGPic && current_output.target == display.bgpic;

    // Comes before output_to_display, which returns to the back buffer only if this is On.
    if (display.double_buffering == vqDoubleBuffering::Suspended)
        display.double_buffering = vqDoubleBuffering::On;
    output_to_display(display);
    display_pop_select_state(display);

    if (shown_was_selected) {
        layers_end_deferral(*display.bgpic);
        if (flush == Flush::Yes)
            damage_list_flush(display.damage);
    }
    // Taking the node out clears the selection but keeps its data for the lines below. The picture
    // is found by id, and nothing is rescaled if it no longer exists. Rescaling here does it once
    // per selection, not once per drawing.
    const auto node = std::exchange(display.selection_node, nullptr);
    if (node && node->selection.type == vqObjectType::BGPic && node->selection.modified)
        if (vqBGPic* bgpic = bgpic_list().find(node->id))
            rescale_from_base(*bgpic);
}

// SelectBrush(id[, mode])
int cmd_select_brush(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t mode = rt_opt_int_arg(L, 2, SELMODE_NORMAL);
    return select_output_target(vqObjectType::Brush, id, vqObjectType::Brush, 0, mode);
}

// SelectMask(id[, type[, frame]])
int cmd_select_mask(vqState* L) { return select_plane(L, vqObjectType::Mask); }

// SelectAlphaChannel(id[, type[, frame]])
int cmd_select_alpha_channel(vqState* L) { return select_plane(L, vqObjectType::AlphaChannel); }

// SelectBGPic(id[, mode]): in layer mode, Nil is the shown picture.
int cmd_select_bgpic(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const int32_t mode = rt_opt_int_arg(L, 2, SELMODE_LAYERS);
    if (mode != SELMODE_LAYERS)
        return select_output_target(vqObjectType::BGPic, id, vqObjectType::Brush, 0, mode);
    const bool shown = vm_type(L, 1) == VM_TYPE_NIL;
    // Nil is never looked up as an id: bgpic_find runs only for the other values.
    return select_layers(shown ? *current_output.display->bgpic : *VQ_TRY(bgpic_find(id)));
}

// EndSelect()
int cmd_end_select(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    // A selection made during double buffering suspends it, so On means that there is no selection
    // to end.
    if (current_output.display->double_buffering == vqDoubleBuffering::On)
        return ERR_WRONG_USAGE;
    display_restore_output(*current_output.display);
    return 0;
}

// SetMaskMode(mode)
int cmd_set_mask_mode(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    gfx_plane_drawing.mask_mode = vqMaskMode{rt_get_int_arg(L, 1)};
    return 0;
}

// SetAlphaIntensity(level)
int cmd_set_alpha_intensity(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t level =
        to_int32(rt_get_number_or_percent(L, 1, 255, vqPercentRange::UpTo100).value);
    if (level < VANILLACOPY || level > 255)
        return ERR_WRONG_USAGE;
    gfx_plane_drawing.alpha_intensity = level;
    return 0;
}

// The order matters: ending the selection turns a suspended double buffer On again, and only then
// does the next check see it and end it.
void display_reset_drawing(vqDisplay& display) {
    display_restore_output(display, Flush::No);
    if (display.double_buffering == vqDoubleBuffering::On)
        std::ignore = dblbuf_end(display);
    display.bgpic->sprites.clear();
    asyncdraw_free_all();
    display.bgpic->clip.reset();
}

// Pushes three values: type, id and plane. After SelectMask(5) these are Brush, 5 and Mask. The
// target comes from current_output, so `display` has to be the current one.
int output_return_device(vqState* L, const vqDisplay& display) {
    const auto results = [L](vqObjectType type, vqObjectId id, vqObjectType plane) {
        vm_push_number(L, static_cast<int32_t>(type));
        rt_push_object_id(L, id);
        vm_push_number(L, static_cast<int32_t>(plane));
        return 3;
    };
    const vqBGPic& target = *current_output.target;
    // Tested before the kind, since a back buffer has the Brush kind and would reach the last
    // return.
    if (display.double_buffering == vqDoubleBuffering::On)
        return results(vqObjectType::DoubleBuffer, {}, vqObjectType::None);
    if (display.output_kind == vqObjectType::Display)
        return results(vqObjectType::Display, display.id, vqObjectType::None);
    if (display.output_kind == vqObjectType::BGPic)
        return results(vqObjectType::BGPic, target.id, vqObjectType::None);
    return results(target.selection.type, target.id, display.output_kind);
}
