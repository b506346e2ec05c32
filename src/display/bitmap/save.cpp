/*
 * Writes a picture to a file in the requested format and reads the save options from a script's
 * arguments. The picture is first flattened to ARGB with its hidden pixels in the key colour, and
 * that image goes to the codec. GIF also needs the original planes, because a visible pixel may
 * happen to have the key colour and must not become a hole.
 */
#include "display/bitmap/save.h"

#include "kernels/palette.h"
#include "media/gif/writer.h"
#include "media/picture/save.h"
#include "runtime/command.h"

namespace {

// 0 where the mask or the alpha plane hides the pixel, 255 elsewhere.
vqAlpha hidden_pixels(vqPictureRef picture, vqSize size) {
    // Everything counts as shown until a plane hides it, so pixels outside a smaller mask or alpha
    // plane stay shown.
    vqAlpha shown(size, 255);
    const vqConstPictureView planes = picture.view();
    for (int32_t y = 0; y < size.height; ++y) {
        for (int32_t x = 0; x < size.width; ++x) {
            const vqPoint point{x, y};
            const bool masked =
                planes.mask && planes.mask.bounds().contains(point) && !planes.mask.bit(point);
            // Only an alpha of exactly 0 hides a pixel; one of 1 is shown in full, as the result
            // knows just 0 and 255.
            const bool clear = planes.alpha && planes.alpha.bounds().contains(point) &&
                               *planes.alpha.at(point) == 0;
            if (masked || clear)
                *shown.view().at(point) = 0;
        }
    }
    return shown;
}

// The hidden pixels are holes in the file, and the key colour is the colour of their entry. A
// picture without a mask or an alpha plane is written without transparency.
vqError save_gif(std::string_view file_name, vqPictureRef picture, const vqArgbImage& image,
                 int32_t key_colour, const vqSaveOptions& options) {
    vqQuantizeOptions reduction{.colours = options.colors, .dither = options.dither};
    // Declared out here because the reduction holds a view into it, which must stay valid until
    // the colours are quantized. Whether it has a value also decides the last colour below.
    std::optional<vqAlpha> hidden;
    if (picture.mask || picture.alpha) {
        hidden = hidden_pixels(picture, image.size);
        reduction.key = static_cast<uint32_t>(key_colour);
        reduction.hidden_at_zero = hidden->view();
    }
    const vqQuantized reduced = pix_quantize_colors(image.view(), reduction);

    vqGIFWriterPtr writer = VQ_TRY(gif_open_writer(file_name, image.size, vqWriting::Whole));
    VQ_TRY(gif_write_frame(
        *writer, {.indices = reduced.indexes,
                  .colors = reduced.palette,
                  .last_color = hidden ? vqGIFLastColor::Unchanged : vqGIFLastColor::Opaque}));
    return gif_close_writer(std::move(writer));
}

} // namespace

vqSaveOptions gfx_parse_save_options(vqState* L, int index) {
    vqSaveOptions options;
    // For SaveSnapshot, which passes index 4, a call with three arguments gets the defaults. A
    // table changes only the fields it has, and a nil quality stays at 90.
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
    // The number may come straight from a script, so one that matches no case drops out of the
    // switch to the error, before any file is written.
    switch (format) {
    case IMGFMT_BMP:
        return codec_save_bmp(file_name, image);
    case IMGFMT_PNG:
        // A picture with a mask alone is saved without alpha, its hidden pixels showing the key
        // colour.
        return codec_save_png(file_name, image, picture.alpha != nullptr);
    case IMGFMT_JPEG:
        return codec_save_jpeg(file_name, image, options.quality);
    case IMGFMT_GIF:
        return save_gif(file_name, picture, image, key_colour, options);
    case IMGFMT_ILBM:
        return iff_save_ilbm(file_name, image);
    }
    return ERR_WRONG_USAGE;
}
