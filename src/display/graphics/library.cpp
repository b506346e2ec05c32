// The graphics library: its tables, and the small commands for colours and timing.
#include "display/library.h"

#include "display/async_draw.h"
#include "display/bitmap/save.h"
#include "display/clip_region.h"
#include "display/display.h"
#include "display/frame_pacing.h"
#include "display/graphics/constants.h"
#include "display/graphics/pixel_cache.h"
#include "display/graphics/pointers.h"
#include "display/scene.h"
#include "kernels/blend.h"
#include "media/picture/decode.h"
#include "runtime/command.h"

namespace {

// Gives an unsigned word, so that a top byte passes through shifts and masks as plain bits.
// truncated_arg gives a signed number instead, which suits channels, indices and limits.
uint32_t colour_arg(vqState* L, int index) { return to_word(vm_check_number(L, index)); }
int32_t truncated_arg(vqState* L, int index) { return to_int32(vm_check_number(L, index)); }

// Red(colour), Green(colour), Blue(colour)
template <int SHIFT>
int cmd_channel(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The shift binds tighter than the mask: for 0x123456, SHIFT 8 first leaves 0x1234, and the
    // mask then cuts that to 0x34.
    return rt_return_number(L, colour_arg(L, 1) >> SHIFT & 0xFF);
}

// RGB(red, green, blue)
int cmd_rgb(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const int32_t red = truncated_arg(L, 1);
    const int32_t green = truncated_arg(L, 2);
    const int32_t blue = truncated_arg(L, 3);
    // Expects each channel within 0 to 255, so that the shifted values do not overlap: 255, 128
    // and 0 give 0xFF8000.
    return rt_return_number(L, red << 16 | green << 8 | blue);
}

// ARGB(alpha, colour)
int cmd_argb(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    // Made unsigned before the shift, so that an alpha of 128 or more fills the top bit without
    // turning the result negative: 255 with 0x102030 gives 0xFF102030. The colour's own top byte
    // should be 0, since it is merged with the alpha.
    const auto alpha = static_cast<uint32_t>(truncated_arg(L, 1));
    return rt_return_number(L, alpha << 24 | colour_arg(L, 2));
}

// MixRGB(first, second, ratio)
int cmd_mix_rgb(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const uint32_t first = colour_arg(L, 1);
    const uint32_t second = colour_arg(L, 2);
    const int32_t ratio =
        to_int32(rt_get_number_or_percent(L, 3, 255, vqPercentRange::UpTo100).value);
    // Checked after a percentage has become a number, so both ways to write the ratio obey the
    // same range before the blend sees it.
    if (ratio < 0 || ratio > 255)
        return ERR_WRONG_USAGE;
    return rt_return_number(L, gfx_blend_rgb(first, second, ratio));
}

// GetRealColor(colour)
int cmd_get_real_color(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const uint32_t colour = colour_arg(L, 1);
    const vqPixelFormat format = current_output.display->composite->format();
    // Two bytes cannot hold all bits of the colour, so there it is turned into a pixel and back,
    // which gives the colour as the display can show it. With other formats it comes back
    // unchanged.
    return rt_return_number(L, pix_bytes_per_pixel(format) == 2
                                   ? gfx_pixel_to_rgb(gfx_rgb_to_pixel(colour, format), format)
                                   : colour);
}

// GetPen(index)
int cmd_get_pen(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // An index out of range takes the nearest end: -5 reads pen 0 and 300 reads pen 255. A palette
    // that is not empty must therefore hold 256 entries.
    const int32_t index = std::clamp(truncated_arg(L, 1), 0, 255);
    const std::vector<uint32_t>& palette = bgpic_palette(*current_output.target);
    // A target without a palette gives 4294967295 and no error.
    return rt_return_number(L, palette.empty() ? UINT32_MAX : palette[index] & RGB_BITS);
}

// IsPicture(file)
int cmd_is_picture(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqResult<vqPictureFacts> probe = codec_query_picture_file(rt_get_filename_arg(L, 1));
    // A file that fails the probe is an answer here and no error: the script gets 0 and a table
    // made from default facts, so it can read the same fields either way.
    const vqPictureFacts facts = probe ? *probe : vqPictureFacts{};
    vm_push_number(L, probe ? 1 : 0);
    vm_new_table(L);
    rt_table_set_int(L, "width", facts.size.width);
    rt_table_set_int(L, "height", facts.size.height);
    rt_table_set_int(L, "alpha", facts.has_alpha);
    return 2;
}

// SetFPSLimit(frames)
int cmd_set_fps_limit(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    gfx_set_frame_limit(truncated_arg(L, 1));
    return 0;
}

// GetFPSLimit()
int cmd_get_fps_limit(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, gfx_frame_rate());
}

// VWait()
int cmd_vwait(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    gfx_wait_frame();
    return 0;
}

// DumpVideoTime(); the player records no video.
int cmd_dump_video_time(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, -1);
}

int clip_region_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    // An id that is not found ends the call with the lookup's error, before any attribute is
    // looked at.
    const vqRect rect = VQ_TRY(clipregion_find(id))->rect;
    switch (attribute) {
    case ATTRXPOS:
        return rt_return_number(L, rect.x);
    case ATTRYPOS:
        return rt_return_number(L, rect.y);
    case ATTRWIDTH:
        return rt_return_number(L, rect.width);
    case ATTRHEIGHT:
        return rt_return_number(L, rect.height);
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}

// Red, Green and Blue share one template and differ just in the shift.
constexpr vqLibReg COMMANDS[] = {
    {"Red", cmd_channel<16>},
    {"Green", cmd_channel<8>},
    {"Blue", cmd_channel<0>},
    {"RGB", cmd_rgb},
    {"ARGB", cmd_argb},
    {"MovePointer", cmd_move_pointer},
    {"HidePointer", cmd_hide_pointer},
    {"SetPointer", cmd_set_pointer},
    {"ShowPointer", cmd_show_pointer},
    {"GetAttribute", cmd_get_attribute},
    {"GetPen", cmd_get_pen},
    {"VWait", cmd_vwait},
    {"SetFPSLimit", cmd_set_fps_limit},
    {"GetFPSLimit", cmd_get_fps_limit},
    {"IsPicture", cmd_is_picture},
    {"GetRealColor", cmd_get_real_color},
    {"SaveSnapshot", cmd_save_snapshot},
    {"MixRGB", cmd_mix_rgb},
    {"CreateClipRegion", cmd_create_clip_region},
    {"SetClipRegion", cmd_set_clip_region},
    {"FreeClipRegion", cmd_free_clip_region},
    {"CreatePointer", cmd_create_pointer},
    {"FreePointer", cmd_free_pointer},
    {"AsyncDrawFrame", cmd_async_draw_frame},
    {"CancelAsyncDraw", cmd_cancel_async_draw},
    {"FinishAsyncDraw", cmd_finish_async_draw},
    {"DumpVideoTime", cmd_dump_video_time},
};

} // namespace

// Besides the commands and constants, this registers clip regions, pointers and async draws with
// the attribute system, each as a type with a function that reads one attribute and a function
// that counts the objects.
vqError graphics_library_open(vqState* L) {
    rt_register_library(L, "graphics", COMMANDS, graphics_constants());
    vm_register_constants(L, rt_attribute_constants());
    rt_register_attributes(vqObjectType::ClipRegion, clip_region_attribute, clipregion_count);
    rt_register_attributes(vqObjectType::Pointer, pointer_attribute, pointer_count);
    rt_register_attributes(vqObjectType::AsyncDraw, asyncdraw_attribute, asyncdraw_count);
    return VQ_OK;
}

void graphics_free_all() {
    pixcache_free_all();
    clipregion_free_all();
    pointer_free_all();
}
