// A GIF file as a still picture: its first image, in its place on the logical screen.
#pragma once

#include "media/picture/decode.h"

vqResult<vqDecodedPicture> gif_decode_picture(vqByteView file);
