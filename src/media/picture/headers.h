// What the header of a picture file says, read without decoding anything.
#pragma once

#include "host/picture_decoder.h"
#include "media/picture/decode.h"

// The facts of an ILBM, JFIF or Exif JPEG (baseline only), PNG, BMP, TIFF or GIF, as IsPicture
// reports them. Nothing is checked beyond the signature.
std::optional<vqPictureFacts> codec_sniff_picture(vqByteView file);

// Which of the host's decoders a file is for; its first few dozen bytes are enough.
std::optional<vqHostPictureFormat> codec_host_format(vqByteView file);

struct vqPictureDeclaration {
    vqSize size;
    int32_t pen_depth = 0; // 0 where the number of colours must tell
};

// What that decoder will go by. Nothing when the header is damaged, or when the decoder would read
// past the end of the file without noticing.
std::optional<vqPictureDeclaration> codec_read_declaration(vqByteView file,
                                                           vqHostPictureFormat format);
