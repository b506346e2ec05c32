// Loading a still picture for a brush, a sprite or an anim.
//
// Declarations that cut several objects out of one file share its decoded pixels through the pixel
// cache. They run before the first display has settled the bitmaps' format, so their objects retain
// ARGB pixels until then.
#pragma once

#include <string>

#include "display/bitmap/load.h"

struct vqState;

// These count only while the declarations run.
struct vqCacheOptions {
    std::string store_as;     // "cache"
    std::string take_from;    // "cachedload"
    bool store_alpha = false; // "cachealpha": for later objects, though this one is to have none
};

vqCacheOptions picture_read_cache_options(vqState* L, int table);

vqResult<vqLoadedPicture> picture_load(std::string_view file_name, vqPictureRequest request,
                                       const vqCacheOptions& cache);

// Makes the retained pixels, if there are any, the picture's bitmap and mask.
void picture_realize(vqPicture& picture, vqArgbImage& retained, int32_t key_colour);

// The same for what was just loaded, unless the declarations run: then the pixels stay retained.
void picture_realize_loaded(vqPicture& picture, vqArgbImage& retained, int32_t key_colour);
