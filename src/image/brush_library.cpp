// The brush library's tables, and its commands that only pass a brush on.
#include "display/bitmap/save.h"
#include "display/blit/blit.h"
#include "image/brush.h"
#include "image/commands.h"
#include "image/output.h"
#include "image/renderer.h"
#include "runtime/command.h"

namespace {

// DisplayBrush(id, x, y[, options])
int cmd_display_brush(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    return gfx_draw_object({.type = vqObjectType::Brush,
                            .id = rt_get_object_id_arg(L, 1),
                            .position = rt_get_point_args(L, 2),
                            .L = L,
                            .options_arg = 4});
}

// DisplayBrushPart(id, source x, source y, x, y, width, height[, options])
int cmd_display_brush_part(vqState* L) {
    rt_check_arg_count(L, 7, 8);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const vqPoint from = rt_get_point_args(L, 2);
    const vqPoint position = rt_get_point_args(L, 4);
    return gfx_draw_object({.type = vqObjectType::BrushPart,
                            .id = id,
                            .part = rect_at(from, rt_get_size_args(L, 6)),
                            .position = position,
                            .L = L,
                            .options_arg = 8});
}

// FreeBrush(id)
int cmd_free_brush(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    VQ_TRY(brush_find(id));
    return brush_free_existing(id);
}

// SaveBrush(id, file[, key colour[, format[, quality or options]]])
int cmd_save_brush(vqState* L) {
    rt_check_arg_count(L, 2, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    const std::string_view file = vm_check_string(L, 2);
    const int32_t key_colour = vm_opt_int(L, 3, 0);
    const vqImageFormat format{rt_opt_int_arg(L, 4, IMGFMT_BMP)};
    const vqSaveOptions options = gfx_parse_save_options(L, 5);
    return gfx_save_picture(format, VQ_TRY(brush_find(id))->picture, file, key_colour, options);
}

int brush_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqBrush& brush = *VQ_TRY(brush_find(id));
    return picture_attribute(L, brush.picture, brush.size, brush.transparent_colour, attribute);
}

constexpr vqLibReg COMMANDS[] = {
    {"CreateBrush", cmd_create_brush},
    {"DisplayBrush", cmd_display_brush},
    {"DisplayBrushPart", cmd_display_brush_part},
    {"ScaleBrush", cmd_scale_brush},
    {"FreeBrush", cmd_free_brush},
    {"TintBrush", cmd_tint_brush},
    {"ReplaceColors", cmd_replace_colors},
    {"InvertBrush", cmd_invert_brush},
    {"FlipBrush", cmd_flip_brush},
    {"MixBrush", cmd_mix_brush},
    {"BrushToGray", cmd_brush_to_gray},
    {"RotateBrush", cmd_rotate_brush},
    {"GetBrushLink", cmd_get_brush_link},
    {"SelectBrush", cmd_select_brush},
    {"CopyBrush", cmd_copy_brush},
    {"SetBrushTransparency", cmd_set_brush_transparency},
    {"LoadBrush", cmd_load_brush},
    {"SelectMask", cmd_select_mask},
    {"SetMaskMode", cmd_set_mask_mode},
    {"SaveBrush", cmd_save_brush},
    {"SelectAlphaChannel", cmd_select_alpha_channel},
    {"SetAlphaIntensity", cmd_set_alpha_intensity},
    {"DeleteAlphaChannel", cmd_delete_alpha_channel},
    {"CropBrush", cmd_crop_brush},
    {"InvertMask", cmd_invert_mask},
    {"InvertAlphaChannel", cmd_invert_alpha_channel},
    {"FloodFill", cmd_flood_fill},
    {"DeleteMask", cmd_delete_mask},
    {"BeginDoubleBuffer", cmd_begin_double_buffer},
    {"EndDoubleBuffer", cmd_end_double_buffer},
    {"Flip", cmd_flip},
    {"ConvertToBrush", cmd_convert_to_brush},
    {"GrabDesktop", cmd_grab_desktop},
    {"TransformBrush", cmd_transform_brush},
};

constexpr vqConstantDef CONSTANTS[] = {
    {"MASKVISIBLE", MASKVISIBLE},
    {"MASKINVISIBLE", MASKINVISIBLE},
    {"MASKVANILLACOPY", MASKVANILLACOPY},
    {"MASKXOR", MASKXOR},
    {"MASKAND", MASKAND},
    {"MASKOR", MASKOR},
    {"VANILLACOPY", VANILLACOPY},
    {"SELMODE_NORMAL", SELMODE_NORMAL},
    {"SELMODE_COMBO", SELMODE_COMBO},
    {"SELMODE_LAYERS", SELMODE_LAYERS},
};

} // namespace

vqError brush_library_open(vqState* L) {
    rt_register_library(L, "brush", COMMANDS, CONSTANTS);
    rt_register_attributes(vqObjectType::Brush, brush_attribute, brush_count);
    return VQ_OK;
}
