// Saving pictures, and snapshots of what the screen shows.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "display/bitmap/picture.h"

struct vqState;

// A script can pass any number; gfx_save_picture refuses those not named here.
enum vqImageFormat : int32_t { IMGFMT_BMP, IMGFMT_PNG, IMGFMT_JPEG, IMGFMT_GIF, IMGFMT_ILBM };

enum vqSnapshotType : int32_t { SNAPWINDOW, SNAPDISPLAY, SNAPDESKTOP };

struct vqSaveOptions {
    int32_t quality = 90; // JPEG
    int32_t colors = 256; // GIF
    bool dither = false;  // GIF
};

// Reads argument `index`, a table or a quality, but only when it is the last one of the call.
vqSaveOptions gfx_parse_save_options(vqState* L, int index);

// Pixels that the mask hides are saved in the key colour. Only PNG keeps an alpha plane; a GIF has
// holes where the mask or the alpha plane hides the picture, and only there.
vqError gfx_save_picture(vqImageFormat format, vqPictureRef picture, std::string_view file_name,
                         int32_t key_colour, const vqSaveOptions& options);

int cmd_save_snapshot(vqState* L);
