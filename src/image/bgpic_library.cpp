// The commands that make, show and free background pictures.
#include "display/blit/primitives.h"
#include "image/bgpic_show.h"
#include "image/brush.h"
#include "image/commands.h"
#include "image/loading.h"
#include "image/output.h"
#include "image/renderer.h"
#include "runtime/command.h"

namespace {

enum GradientType : int32_t { TOP_TO_BOTTOM, LEFT_TO_RIGHT };

// Pens count from 0, and -1 ends the palette early: entries 0xFF0000, 0x00FF00 and -1 give two
// colours. Without an end mark all 256 entries are read.
std::vector<uint32_t> read_palette(vqState* L, int table) {
    constexpr int32_t PALETTE_SIZE = 256;
    constexpr int32_t END = -1;
    vm_check_table(L, table);
    std::vector<uint32_t> palette;
    for (int32_t pen = 0; pen < PALETTE_SIZE; ++pen) {
        // Pushes one value, which is popped again in each round so that the stack does not grow.
        vm_raw_geti(L, table, pen);
        const int32_t colour = vm_check_int_named(L, -1, "palette");
        vm_pop(L);
        if (colour == END)
            break;
        palette.push_back(colour);
    }
    return palette;
}

// A side that is left out is the output target's.
vqResult<vqSize> read_optional_size(vqState* L, int index) {
    // Takes the size that the script gave the target, not the one shown under layer scaling.
    // Without a target the defaults are empty, so leaving out a side then ends in the error below.
    const vqSize target = current_output.target ? current_output.target->script.size : vqSize{};
    const vqSize size = {rt_opt_int_arg(L, index, target.width),
                         rt_opt_int_arg(L, index + 1, target.height)};
    if (size.empty())
        return ERR_SIZE_NOT_POSITIVE;
    return size;
}

// The three image sets of a new picture share this bitmap, so drawing into it once fills them all.
// The picture owns it, and the reference is good for as long as the picture keeps it.
vqBitmap& create_blank(vqObjectId id, vqSize size) {
    return *bgpic_node_create(id, {{gfx_bitmap_new(size)}, size}).base.picture.bitmap;
}

// LoadBGPic(id, file[, transparency or options])
// LoadBGPic(id, file, ignored, palette)
int cmd_load_bgpic(vqState* L) {
    const int count = rt_check_arg_count(L, 2, 4);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const std::string file = rt_get_filename_arg(L, 2);
    // The old picture goes before the file is read, so a load that fails does not bring it back.
    VQ_TRY(bgpic_free(id));
    rt_print_progress(MSG_LOADING_BGPIC, file);

    int32_t key_colour = NO_TRANSPARENCY;
    bool load_alpha = false;
    // With three arguments the last is a table of options, a transparent colour or nil. With four
    // it is skipped, and the palette comes from the fourth.
    if (count == 3 && vm_type(L, 3) == VM_TYPE_TABLE) {
        key_colour = rt_opt_uint(L, 3, "transparency").value_or(NO_TRANSPARENCY);
        load_alpha = rt_opt_bool(L, 3, "loadalpha").value_or(false);
    } else if (count == 3 && vm_type(L, 3) != VM_TYPE_NIL) {
        key_colour = vm_check_int(L, 3);
    }
    const std::vector<uint32_t> palette = count == 4 ? read_palette(L, 4) : std::vector<uint32_t>();
    if (load_alpha && key_colour != NO_TRANSPARENCY)
        return ERR_MASK_AND_ALPHA;
    // The options may have run script code that made a picture of this identifier again. It goes as
    // the first one went: retired if a display shows it, refused if it is selected.
    VQ_TRY(bgpic_free(id));

    vqLoadedPicture loaded =
        VQ_TRY(dt_load_picture(file, {.palette = palette, .load_alpha = load_alpha}));
    vqImageSet images = {{.alpha = loaded.alpha}, loaded.image.size};
    picture_realize_loaded(images.picture, loaded.image, key_colour);
    vqBGPic& bgpic = bgpic_node_create(id, std::move(images), key_colour);
    // Moved out only now, because the bitmap above was made from these pixels. They are kept so
    // that bgpic_recreate_all can make the bitmap if there is none yet.
    bgpic.retained = std::move(loaded.image);
    bgpic.palette = std::move(loaded.palette);
    rt_print_done();
    return rt_return_new_id(L, id);
}

// CreateBGPic(id, width, height[, colour])
int cmd_create_bgpic(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqSize size = rt_get_size_args(L, 2);
    const uint32_t colour = vm_opt_int(L, 4, 0);
    // Checked before the old picture is freed, so a call with a bad size leaves it in place.
    if (size.empty())
        return ERR_WRONG_USAGE;
    VQ_TRY(bgpic_free(id));
    bgpic_create_filled(id, size, colour);
    return rt_return_new_id(L, id);
}

// CreateTexturedBGPic(id, brush[, width[, height]])
int cmd_create_textured_bgpic(vqState* L) {
    rt_check_arg_count(L, 2, 4);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqObjectId brush_id = rt_get_object_id_arg(L, 2);
    const vqSize size = VQ_TRY(read_optional_size(L, 3));
    VQ_TRY(bgpic_free(id));
    const vqBrush& brush = *VQ_TRY(brush_find(brush_id));
    // Tiles the brush over the whole of the new picture, starting from an empty bitmap of the size
    // just checked.
    gfx_blit_tiled(create_blank(id, size), rect_of(size), *brush.picture.bitmap);
    return rt_return_new_id(L, id);
}

// CreateGradientBGPic(id, type, start colour, end colour[, width[, height[, angle]]])
int cmd_create_gradient_bgpic(vqState* L) {
    rt_check_arg_count(L, 4, 7);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const int32_t type = rt_get_int_arg(L, 2);
    const uint32_t start = vm_check_int(L, 3);
    const uint32_t end = vm_check_int(L, 4);
    const int32_t angle = rt_opt_int_arg(L, 7, 0);
    const vqSize size = VQ_TRY(read_optional_size(L, 5));
    VQ_TRY(bgpic_free(id));
    // The two named types fix the angle at 0 or 90 degrees and ignore the argument. With any other
    // type the angle from the script counts, which is 0 if it was left out.
    const int32_t degrees = type == TOP_TO_BOTTOM ? 0 : type == LEFT_TO_RIGHT ? 90 : angle;
    DrawGradient(&create_blank(id, size), rect_of(size), start, end, degrees);
    return rt_return_new_id(L, id);
}

// BrushToBGPic(brush, id)
int cmd_brush_to_bgpic(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId brush_id = rt_get_object_id_arg(L, 1);
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    // Found before the free, so an unknown brush is reported while the old picture is still there.
    const vqBrush& brush = *VQ_TRY(brush_find(brush_id));
    VQ_TRY(bgpic_free(id));
    // Clones the planes, so drawing into the new picture later leaves the brush as it is. The
    // transparent colour goes along with them.
    bgpic_node_create(id, {picture_clone(brush.picture), brush.size}, brush.transparent_colour);
    return rt_return_new_id(L, id);
}

// CopyBGPic(source, id)
int cmd_copy_bgpic(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId source_id = rt_get_object_id_arg(L, 1);
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    const vqBGPic& source = *VQ_TRY(bgpic_find(source_id));
    // Copying a picture onto itself would free the source just before it is cloned.
    if (id == source_id)
        return ERR_WRONG_USAGE;
    VQ_TRY(bgpic_free(id));
    bgpic_clone(source, id);
    return rt_return_new_id(L, id);
}

// FreeBGPic(id)
int cmd_free_bgpic(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    // bgpic_free says nothing about an unknown identifier, so this look-up is what gives the
    // script an error for one.
    VQ_TRY(bgpic_find(id));
    return bgpic_free(id);
}

// ScaleBGPic(id, width, height[, smooth])
int cmd_scale_bgpic(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const bool smooth = rt_opt_int_arg(L, 4, 0) != 0;
    // Layers that show this picture are detached before the scaling, so they do not change with
    // it.
    vqBGPic& bgpic = *VQ_TRY(bgpic_for_change(id));
    // Looks at what displays show, while the next test looks at the output target. A picture can
    // be one without the other, so both are needed.
    if (display_showing(bgpic))
        return ERR_RESIZE_SHOWN_BGPIC;
    if (output_is_object(vqObjectType::BGPic, id))
        return ERR_MODIFY_SELECTED_BGPIC;
    return bgpic_scale(bgpic, rt_get_scaled_size_args(L, 2, bgpic.script.size), smooth);
}

// DisplayBGPic(id[, {x =, y =}])
int cmd_display_bgpic(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    return bgpic_display(id, bgpic_parse_xy_options(L, 2));
}

// DisplayBGPicPart(id, source x, source y, width, height[, x[, y[, with layers or options]]])
int cmd_display_bgpic_part(vqState* L) {
    rt_check_arg_count(L, 5, 8);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint from = rt_get_point_args(L, 2);
    // The position defaults to the source corner, so a part drawn without one lands where it lies
    // in the picture: a part taken from 50, 20 goes to 50, 20. The eighth argument is either a
    // number, where anything but 0 draws the layers too, or a table of options with a `layers`
    // field. Its index is passed on with the state for the drawing call.
    return gfx_draw_object(
        {.type = vqObjectType::BGPicPart,
         .id = id,
         .part = rect_at(from, rt_get_size_args(L, 4)),
         .position = {rt_opt_int_arg(L, 6, from.x), rt_opt_int_arg(L, 7, from.y)},
         .with_layers = vm_type(L, 8) == VM_TYPE_TABLE ? rt_opt_bool(L, 8, "layers").value_or(false)
                                                       : rt_opt_int_arg(L, 8, 0) != 0,
         .L = L,
         .options_arg = 8});
}

int bgpic_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqBGPic& bgpic = *VQ_TRY(bgpic_find(id));
    if (attribute == ATTRLAYERS)
        return rt_return_number(L, bgpic.layers.size());
    if (attribute == ATTRCLIPREGION)
        return rt_return_id(L, clipregion_id(current_output.target->clip));
    // The pixels come from the shown set but the size from the script's, so a script under layer
    // scaling sees the size that it asked for and not the window's.
    return picture_attribute(L, bgpic.current.picture, bgpic.script.size, bgpic.transparent_colour,
                             attribute);
}

// Two of the names lead to the same gradient function, so a change to it affects both commands.
constexpr vqLibReg COMMANDS[] = {
    {"DisplayBGPic", cmd_display_bgpic},
    {"DisplayBGPicPart", cmd_display_bgpic_part},
    {"ScaleBGPic", cmd_scale_bgpic},
    {"CreateGradientBGPic", cmd_create_gradient_bgpic},
    {"CreateRainbowBGPic", cmd_create_gradient_bgpic},
    {"CreateTexturedBGPic", cmd_create_textured_bgpic},
    {"BrushToBGPic", cmd_brush_to_bgpic},
    {"BGPicToBrush", cmd_bgpic_to_brush},
    {"CreateBGPic", cmd_create_bgpic},
    {"FreeBGPic", cmd_free_bgpic},
    {"LoadBGPic", cmd_load_bgpic},
    {"SelectBGPic", cmd_select_bgpic},
    {"EndSelect", cmd_end_select},
    {"CopyBGPic", cmd_copy_bgpic},
};

} // namespace

vqError bgpic_library_open(vqState* L) {
    rt_register_library(L, "bgpic", COMMANDS);
    rt_register_attributes(vqObjectType::BGPic, bgpic_attribute, bgpic_count);
    return VQ_OK;
}
