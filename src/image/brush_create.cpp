// The commands that make a brush: from a file, a colour, the screen or another object.
#include "display/bitmap/transform.h"
#include "display/blit/primitives.h"
#include "display/display.h"
#include "display/screen.h"
#include "image/bgpic.h"
#include "image/brush.h"
#include "image/commands.h"
#include "image/loading.h"
#include "image/scene.h"
#include "runtime/command.h"

namespace {

// What scripts read as the transparent colour of a mask that came from no colour.
constexpr int32_t CREATED_MASK_COLOUR = 0xAFC0DE;

constexpr int32_t NO_GLOBAL_ALPHA = -1;

struct LoadOptions {
    vqPictureRequest request;
    vqCacheOptions cache;
    int32_t key_colour = NO_TRANSPARENCY;
    int32_t global_alpha = NO_GLOBAL_ALPHA;
    vqRect crop; // a side of 0 reaches to the picture's edge
};

vqRect read_area(vqState* L, int table, vqRect area) {
    return {rt_opt_int(L, table, "x").value_or(area.x), rt_opt_int(L, table, "y").value_or(area.y),
            rt_opt_int(L, table, "width").value_or(area.width),
            rt_opt_int(L, table, "height").value_or(area.height)};
}

vqResult<LoadOptions> read_load_table(vqState* L, int table) {
    LoadOptions options;
    options.key_colour = rt_opt_uint(L, table, "transparency").value_or(NO_TRANSPARENCY);
    options.request.load_alpha = rt_opt_bool(L, table, "loadalpha").value_or(false);
    options.global_alpha = rt_opt_int(L, table, "globalalpha").value_or(NO_GLOBAL_ALPHA);
    options.crop = read_area(L, table, {});
    options.cache = picture_read_cache_options(L, table);

    const bool has_alpha = options.request.load_alpha || options.global_alpha != NO_GLOBAL_ALPHA;
    if (has_alpha && options.key_colour != NO_TRANSPARENCY)
        return ERR_MASK_AND_ALPHA;
    return options;
}

vqResult<LoadOptions> read_load_options(vqState* L, int count) {
    if (count == 3 && vm_type(L, 3) == VM_TYPE_TABLE)
        return read_load_table(L, 3);
    LoadOptions options;
    if (count == 3 || count == 5)
        options.key_colour = vm_check_int(L, 3);
    if (count == 5) {
        options.request.pen_one_colour = vm_check_int(L, 4);
        options.request.find_key_colour = rt_get_int_arg(L, 5) != 0;
    }
    return options;
}

vqError crop(vqLoadedPicture& loaded, vqRect area) {
    const vqSize size = loaded.image.size;
    area = {area.x, area.y, area.width ? area.width : size.width,
            area.height ? area.height : size.height};
    area = VQ_TRY(gfx_cut_region(area, size));
    if (area.empty())
        return ERR_SIZE_NOT_POSITIVE;
    if (area != rect_of(size)) {
        loaded.image = argb_image_crop(loaded.image, area);
        loaded.alpha = image_copy_region({nullptr, nullptr, loaded.alpha.get()}, area).alpha;
    }
    return VQ_OK;
}

void apply_global_alpha(vqLoadedPicture& loaded, uint8_t level) {
    if (loaded.alpha)
        pix_scale_alpha(*loaded.alpha, *loaded.alpha, level);
    else
        loaded.alpha = gfx_chunky_new(loaded.image.size, level);
}

vqResult<vqBrushOriginal> find_original(vqObjectType type, vqObjectId id, int32_t frame) {
    switch (type) {
    case vqObjectType::BGPic: {
        const vqBGPic& bgpic = *VQ_TRY(bgpic_find(id));
        return vqBrushOriginal{bgpic.script.picture, bgpic.transparent_colour};
    }
    case vqObjectType::Brush: {
        const vqBrush& brush = *VQ_TRY(brush_find(id));
        return vqBrushOriginal{brush.picture, brush.transparent_colour};
    }
    default:
        return scene_brush_original(type, id, frame);
    }
}

int brush_from_object(vqState* L, vqObjectType type, vqObjectId source, vqObjectId id,
                      int32_t frame = 1) {
    if (type == vqObjectType::Brush && source == id)
        return ERR_WRONG_USAGE;
    VQ_TRY(brush_free_existing(id));
    const vqBrushOriginal original = VQ_TRY(find_original(type, source, frame));
    brush_list_add(id, picture_clone(original.picture), original.transparent_colour);
    return rt_return_new_id(L, id);
}

// A layer goes by its position.
vqResult<vqObjectId> read_source(vqState* L, int index, vqObjectType type) {
    if (type != vqObjectType::Layer)
        return rt_get_object_id_arg(L, index);
    if (!current_output.display->layers_on)
        return ERR_LAYERS_REQUIRED;
    return vqObjectId{layers_check_layer_arg(L, index)};
}

} // namespace

// LoadBrush(id, file[, transparency or options])
// LoadBrush(id, file, transparency, colour of a one-plane picture, use the transparent pen)
int cmd_load_brush(vqState* L) {
    const int count = rt_check_arg_count(L, 2, 5);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const std::string file = rt_get_filename_arg(L, 2);
    VQ_TRY(brush_free_existing(id));
    rt_print_progress(MSG_LOADING_BRUSH, file);
    const LoadOptions options = VQ_TRY(read_load_options(L, count));
    // The options may have run script code that made a brush of this identifier again, or selected
    // it.
    VQ_TRY(brush_free_existing(id));

    vqLoadedPicture loaded = VQ_TRY(picture_load(file, options.request, options.cache));
    VQ_TRY(crop(loaded, options.crop));
    if (options.global_alpha != NO_GLOBAL_ALPHA)
        apply_global_alpha(loaded, xform_clamp_level(options.global_alpha));
    const int32_t key_colour =
        loaded.key_colour != NO_TRANSPARENCY ? loaded.key_colour : options.key_colour;

    const vqSize size = loaded.image.size;
    vqPicture picture = {.alpha = loaded.alpha};
    picture_realize_loaded(picture, loaded.image, key_colour);
    vqBrush& brush = brush_list_add(id, std::move(picture), key_colour);
    brush.size = size;
    brush.retained = std::move(loaded.image);
    rt_print_done();
    return rt_return_new_id(L, id);
}

// CreateBrush(id, width, height[, colour[, options]])
int cmd_create_brush(vqState* L) {
    rt_check_arg_count(L, 3, 5);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqSize size = rt_get_size_args(L, 2);
    const uint32_t colour = vm_opt_int(L, 4, 0);
    if (size.empty())
        return ERR_SIZE_NOT_POSITIVE;
    const bool has_options = rt_has_table_arg(L, 5);
    const auto option = [&](const char* key) {
        return has_options && rt_opt_bool(L, 5, key).value_or(false);
    };
    const bool alpha = option("alphachannel");
    const bool mask = option("mask");
    const bool clear = option("clear");
    if (alpha && mask)
        return ERR_WRONG_USAGE;
    VQ_TRY(brush_free_existing(id));

    const vqPicture picture = {gfx_bitmap_new(size), mask ? gfx_mask_new(size, !clear) : nullptr,
                               alpha ? gfx_chunky_new(size, clear ? 0 : 255) : nullptr};
    gfx_rect_fill(picture.bitmap.get(), rect_of(size), colour);
    brush_list_add(id, picture, mask ? CREATED_MASK_COLOUR : NO_TRANSPARENCY);
    return rt_return_new_id(L, id);
}

// GrabDesktop(id[, area])
int cmd_grab_desktop(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    VQ_TRY(brush_free_existing(id));
    const vqRect screen = rect_of(display_screen_size());
    const vqRect wanted = rt_has_table_arg(L, 2) ? read_area(L, 2, screen) : screen;
    VQ_TRY(brush_free_existing(id)); // again, after the script code that the area may run
    const vqRect area = rect_intersect(wanted, screen);
    if (wanted.x < 0 || wanted.y < 0 || area.empty())
        return ERR_WRONG_USAGE;

    const std::shared_ptr<vqBitmap> bitmap = display_grab_screen(area);
    if (!bitmap)
        return ERR_OUT_OF_MEMORY;
    brush_list_add(id, {bitmap});
    return rt_return_new_id(L, id);
}

// CopyBrush(source, id)
int cmd_copy_brush(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId source = rt_get_object_id_arg(L, 1);
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    VQ_TRY(brush_find(source));
    return brush_from_object(L, vqObjectType::Brush, source, id);
}

// BGPicToBrush(picture, id)
int cmd_bgpic_to_brush(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqObjectId source = rt_get_object_id_arg(L, 1);
    const vqObjectId id = rt_get_new_id_arg(L, 2);
    VQ_TRY(bgpic_find(source));
    return brush_from_object(L, vqObjectType::BGPic, source, id);
}

// ConvertToBrush(type, source, id[, frame])
int cmd_convert_to_brush(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectType type{rt_get_int_arg(L, 1)};
    const vqObjectId source = VQ_TRY(read_source(L, 2, type));
    const vqObjectId id = rt_get_new_id_arg(L, 3);
    return brush_from_object(L, type, source, id, rt_opt_int_arg(L, 4, 1));
}

// GetBrushLink(id, type, source[, frame]): a copy too, whatever the name says.
int cmd_get_brush_link(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    const vqObjectType type{rt_get_int_arg(L, 2)};
    const vqObjectId source = VQ_TRY(read_source(L, 3, type));
    return brush_from_object(L, type, source, id, rt_opt_int_arg(L, 4, 1));
}
