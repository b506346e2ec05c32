// Pictures that the declarations have decoded and that a later declaration wants again, by name.
#pragma once

#include <string_view>

#include "base/error.h"
#include "display/bitmap/picture.h"

struct vqCachedPixels {
    vqArgbImage image;
    std::shared_ptr<vqAlpha> alpha;
};

// Keeps copies. Of two pictures with one name, the first counts.
void pixcache_store(std::string_view name, const vqArgbImage& image, const vqAlpha* alpha);

// Gives copies; the name's case does not matter. Fails also when the alpha plane wanted is missing.
vqResult<vqCachedPixels> pixcache_lookup(std::string_view name, bool want_alpha);

void pixcache_free_all();
