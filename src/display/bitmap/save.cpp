#include "display/bitmap/save.h"

#include "kernels/palette.h"
#include "media/gif/writer.h"
#include "media/picture/save.h"
#include "runtime/command.h"

namespace {

vqError save_gif(std::string_view file_name, const vqArgbImage& image, int32_t key_colour,
                 const vqSaveOptions& options) {
    vqQuantizeOptions reduction{.colours = options.colors, .dither = options.dither};
    if (key_colour != NO_TRANSPARENCY)
        reduction.key = key_colour;
    const vqQuantized reduced = pix_quantize_colors(image.view(), reduction);

    // The key, when there is one, is the last colour, and its pixels are holes in the file.
    vqGIFWriterPtr writer = VQ_TRY(gif_open_writer(file_name, image.size, vqWriting::Whole));
    VQ_TRY(gif_write_frame(*writer, {.indices = reduced.indexes,
                                     .colors = reduced.palette,
                                     .last_color = reduction.key ? vqGIFLastColor::Unchanged
                                                                 : vqGIFLastColor::Opaque}));
    return gif_close_writer(std::move(writer));
}

} // namespace

vqSaveOptions gfx_parse_save_options(vqState* L, int index) {
    vqSaveOptions options;
    if (vm_get_top(L) != index)
        return options;
    if (vm_type(L, index) == VM_TYPE_TABLE) {
        options.quality = rt_opt_int(L, index, "quality").value_or(options.quality);
        options.colors = rt_opt_int(L, index, "colors").value_or(options.colors);
        options.dither = rt_opt_bool(L, index, "dither").value_or(options.dither);
    } else {
        options.quality = rt_get_int_arg_nil(L, index).value_or(options.quality);
    }
    return options;
}

vqError gfx_save_picture(vqImageFormat format, vqPictureRef picture, std::string_view file_name,
                         int32_t key_colour, const vqSaveOptions& options) {
    const vqArgbImage image = gfx_bitmap_to_argb(picture, key_colour, vqMaskExport::AsKeyColour);
    switch (format) {
    case IMGFMT_BMP:
        return codec_save_bmp(file_name, image);
    case IMGFMT_PNG:
        return codec_save_png(file_name, image, picture.alpha != nullptr);
    case IMGFMT_JPEG:
        return codec_save_jpeg(file_name, image, options.quality);
    case IMGFMT_GIF:
        return save_gif(file_name, image, key_colour, options);
    case IMGFMT_ILBM:
        return iff_save_ilbm(file_name, image);
    }
    return ERR_WRONG_USAGE;
}
