/*
 * Decodes picture files of several formats into one structure that holds either pens with a
 * palette or plain pixels. The kind is judged by the leading bytes, not by the file's name: ILBM
 * and GIF go to their own decoders, and what codec_host_format recognises goes to the host's. The
 * functions that take a name read the file whole, then hand its bytes to their counterparts. Pens
 * stay pens until codec_picture_pixels turns them into colours.
 */
#include "media/picture/decode.h"

#include "kernels/palette.h"
#include "media/gif/blocks.h"
#include "media/gif/picture.h"
#include "media/iff/ilbm.h"
#include "media/picture/headers.h"
#include "media/size_limit.h"
#include "platform/file.h"

namespace {

constexpr int32_t MAX_PEN_DEPTH = 8;

int32_t pen_depth(const vqPictureDeclaration& declared, size_t color_count) {
    if (declared.pen_depth > 0)
        return std::min(declared.pen_depth, MAX_PEN_DEPTH);
    // 3 or 4 colours give 2, and 256 give 8. The test keeps the depth at 1 or more, which
    // gather_grey_pens needs for its division.
    return color_count <= 2 ? 1 : std::bit_width(color_count - 1);
}

// A shallow grey PNG arrives with its shades spread over 256 pens.
void gather_grey_pens(vqHostPicture& picture, int32_t depth) {
    const size_t count = 1 << depth;
    if (picture.palette.size() <= count)
        return;
    // At depth 2, pens 0x00, 0x55, 0xAA and 0xFF become 0 to 3, and the palette below gets those
    // same four shades. A palette that already fits the depth has returned above, unchanged.
    for (uint8_t& pen : picture.pens)
        pen >>= MAX_PEN_DEPTH - depth;
    picture.palette.resize(count);
    for (size_t pen = 0; pen < count; ++pen)
        picture.palette[pen] = pen * 0xFF / (count - 1) * 0x010101;
}

vqResult<vqDecodedPicture> decode_through_host(vqByteView file, vqHostPictureFormat format) {
    const std::optional<vqPictureDeclaration> declared = codec_read_declaration(file, format);
    if (!declared || declared->size.empty())
        return ERR_IMAGE_FORMAT;
    // Tested on the declared size, so that an absurd one is refused before the host decodes
    // anything.
    if (!codec_size_is_plausible(declared->size, file.size()))
        return ERR_OUT_OF_MEMORY;
    std::optional<vqHostPicture> decoded = host_decode_picture(file, format);
    if (!decoded)
        return ERR_IMAGE_FORMAT;

    vqDecodedPicture picture{.size = decoded->size};
    if (decoded->pens.empty()) {
        // Alpha is the top byte, so the smallest pixel tells whether all of them have 0xFF there.
        const bool opaque = std::ranges::min(decoded->pixels) >= 0xFF000000;
        picture.depth = opaque ? 24 : 32;
        picture.pixels = std::move(decoded->pixels);
        return picture;
    }
    picture.depth = pen_depth(*declared, decoded->palette.size());
    // Changes pens and palette in place, so it has to come before both are taken over below.
    if (format == vqHostPictureFormat::PNG)
        gather_grey_pens(*decoded, picture.depth);
    picture.pens = std::move(decoded->pens);
    std::ranges::copy(decoded->palette, picture.palette.begin());
    picture.transparent_pen = decoded->transparent_pen;
    return picture;
}

bool has_picture_signature(vqByteView head) {
    return iff_has_form(head, fourcc("ILBM")) || gif_has_signature(head) || codec_host_format(head);
}

// A file of another kind may be huge, and is refused unread.
vqResult<vqBytes> read_picture_file(std::string_view name) {
    constexpr int64_t SIGNATURE_BYTES = 64;
    rt_set_error_text(name);
    vqFileHandle file = VQ_TRY(file_open(name));
    if (!has_picture_signature(file_read_bytes(file, SIGNATURE_BYTES)))
        return ERR_IMAGE_FORMAT;
    if (!mem_fits(file_length(file)))
        return ERR_OUT_OF_MEMORY;
    // Reading the signature has moved the position on.
    file_seek(file, 0);
    return file_read_bytes(file);
}

} // namespace

vqResult<vqDecodedPicture> codec_decode_picture(vqByteView file) {
    if (iff_has_form(file, fourcc("ILBM")))
        return iff_decode_picture(file);
    if (gif_has_signature(file))
        return gif_decode_picture(file);
    if (const std::optional<vqHostPictureFormat> format = codec_host_format(file))
        return decode_through_host(file, *format);
    return ERR_IMAGE_FORMAT;
}

vqResult<vqPictureFacts> codec_query_picture(vqByteView file) {
    // Sniffing comes first because the fallback below decodes the whole picture just for its size
    // and alpha.
    if (const std::optional<vqPictureFacts> facts = codec_sniff_picture(file))
        return *facts;
    const vqDecodedPicture picture = VQ_TRY(codec_decode_picture(file));
    return vqPictureFacts{picture.size, picture.has_alpha()};
}

vqResult<vqDecodedPicture> codec_load_picture(std::string_view name) {
    const vqBytes file = VQ_TRY(read_picture_file(name));
    return codec_decode_picture(file);
}

vqResult<vqPictureFacts> codec_query_picture_file(std::string_view name) {
    const vqBytes file = VQ_TRY(read_picture_file(name));
    return codec_query_picture(file);
}

std::vector<uint32_t> codec_picture_pixels(const vqDecodedPicture& picture) {
    if (!picture.has_pens())
        return picture.pixels;
    // A ham_bits of 0 means that the pens are plain palette indices.
    const vqPenMode mode = picture.ham_bits == 6   ? vqPenMode::Ham6
                           : picture.ham_bits == 8 ? vqPenMode::Ham8
                                                   : vqPenMode::Palette;
    std::vector<uint32_t> pixels = mem_alloc<uint32_t>(picture.size.area());
    pix_chunky_to_argb({picture.pens.data(), picture.size, picture.size.width}, picture.palette,
                       mode, pixels);
    return pixels;
}
