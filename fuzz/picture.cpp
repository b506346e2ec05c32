// Still pictures in GIF and ILBM, through the loader of pictures. Other formats go to the host's
// decoders, which are not ours to fuzz.
#include "media/gif/blocks.h"
#include "media/iff/ilbm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vqByteView file{data, size};
    if (!iff_has_form(file, fourcc("ILBM")) && !gif_has_signature(file))
        return 0;
    (void)codec_query_picture(file);
    if (vqResult<vqDecodedPicture> picture = codec_decode_picture(file))
        (void)codec_picture_pixels(*picture);
    return 0;
}
