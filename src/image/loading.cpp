/*
 * Gets a picture's pixels from its file or from the pixel cache, and turns pixels that were
 * retained as ARGB into a bitmap and mask. Outside the declarations the cache options are ignored
 * and the file is loaded directly.
 */
#include "image/loading.h"

#include "display/graphics/pixel_cache.h"
#include "runtime/command.h"

vqCacheOptions picture_read_cache_options(vqState* L, int table) {
    return {rt_opt_string(L, table, "cache").value_or(""),
            rt_opt_string(L, table, "cachedload").value_or(""),
            rt_opt_bool(L, table, "cachealpha").value_or(false)};
}

vqResult<vqLoadedPicture> picture_load(std::string_view file_name, vqPictureRequest request,
                                       const vqCacheOptions& cache) {
    if (!rt_settings.declarations_running)
        return dt_load_picture(file_name, request);

    const bool wants_alpha = request.load_alpha;
    const bool stores = !cache.store_as.empty();
    vqLoadedPicture loaded;
    if (cache.take_from.empty()) {
        // Decodes alpha for the cache even if this object wants none; it is dropped again below,
        // after the store.
        request.load_alpha |= stores && cache.store_alpha;
        loaded = VQ_TRY(dt_load_picture(file_name, request));
    } else {
        vqCachedPixels cached = VQ_TRY(pixcache_lookup(cache.take_from, wants_alpha));
        loaded = {std::move(cached.image), std::move(cached.alpha)};
    }
    if (stores)
        pixcache_store(cache.store_as, loaded.image, loaded.alpha.get());
    if (!wants_alpha)
        loaded.alpha = nullptr;
    return loaded;
}

void picture_realize(vqPicture& picture, vqArgbImage& retained, int32_t key_colour) {
    if (retained.pixels.empty())
        return;
    const vqPicture made = gfx_bitmap_from_argb(retained, key_colour);
    // The alpha plane stays as it was, since the conversion supplies just bitmap and mask.
    picture = {made.bitmap, made.mask, picture.alpha};
    // Emptied, so that a second call returns at once.
    retained = {};
}

void picture_realize_loaded(vqPicture& picture, vqArgbImage& retained, int32_t key_colour) {
    if (!rt_settings.declarations_running)
        picture_realize(picture, retained, key_colour);
}
