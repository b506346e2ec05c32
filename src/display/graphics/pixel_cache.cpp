/*
 * Keeps decoded pictures in one map under their lower-cased names; storing and looking up both
 * copy, so neither side can change the other's pixels.
 */
#include "display/graphics/pixel_cache.h"

#include <string>
#include <unordered_map>

#include "base/text.h"

namespace {

std::unordered_map<std::string, vqCachedPixels> cache; // by the name in lower case

vqCachedPixels copy_of(const vqArgbImage& image, const vqAlpha* alpha) {
    // A null alpha means the picture has no plane.
    return {image, alpha ? std::make_shared<vqAlpha>(*alpha) : nullptr};
}

} // namespace

void pixcache_store(std::string_view name, const vqArgbImage& image, const vqAlpha* alpha) {
    cache.try_emplace(rt_str_lower(name), copy_of(image, alpha));
}

vqResult<vqCachedPixels> pixcache_lookup(std::string_view name, bool want_alpha) {
    const auto entry = cache.find(rt_str_lower(name));
    // An entry without alpha still serves those who do not ask for it.
    if (entry == cache.end() || (want_alpha && !entry->second.alpha))
        return ERR_PICTURE_CACHE;
    return copy_of(entry->second.image, want_alpha ? entry->second.alpha.get() : nullptr);
}

void pixcache_free_all() { cache.clear(); }
