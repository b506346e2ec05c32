// Loading still pictures, in any format that the player can decode. For the size alone there is
// codec_query_picture_file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "display/bitmap/picture.h"

struct vqPictureRequest {
    // Replaces the first colours of a palette picture. When given, there is no key colour.
    std::span<const uint32_t> palette = {};
    // The colour for pen 1 of a one-plane picture, whose pen 0 then gives the key colour.
    int32_t pen_one_colour = NO_TRANSPARENCY;
    // Give a palette picture's transparent pen a colour of its own, and make that the key colour.
    bool find_key_colour = false;
    bool load_alpha = false;
};

struct vqLoadedPicture {
    vqArgbImage image;
    std::shared_ptr<vqAlpha> alpha; // when asked for
    std::vector<uint32_t> palette;  // 256 colours; empty for a true-colour picture
    int32_t key_colour = NO_TRANSPARENCY;
};

vqResult<vqLoadedPicture> dt_load_picture(std::string_view file_name,
                                          const vqPictureRequest& request = {});

// The same for a file's bytes. It leaves the name in an error message to the caller.
vqResult<vqLoadedPicture> dt_load_picture_from_memory(std::span<const uint8_t> bytes,
                                                      const vqPictureRequest& request = {});
