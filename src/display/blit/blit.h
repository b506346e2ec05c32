// The blit core: the road by which every picture reaches a display or an off-screen target.
//
// SafeBlt clips, honours the clip region, keeps sprites on top, finds out where "the display" is
// just now (its buffer, its layers or the window itself), draws through the source's mask or alpha
// plane, keeps the planes of a selected output in step, and refreshes the window.
#pragma once

#include <cstdint>

#include "display/bitmap/picture.h"
#include "kernels/planes.h"

struct vqClipRegion;

using vqBlitFlags = uint32_t;

enum : vqBlitFlags {
    // Clip to the clip size, as if no region were given.
    BLIT_IGNORE_REGION = 1,
    // Draw over sprites.
    BLIT_IGNORE_SPRITES = 2,
    // To the display with layers off: draw into the display buffer, and show that.
    BLIT_TO_BUFFER = 4,
    // To the display with layers on: the source is a layer already, so repaint the layers.
    BLIT_FROM_LAYERS = 8,
    // The destination is nobody else's business: it needs no display and is mirrored nowhere.
    BLIT_PRIVATE = 16,
    // Having drawn into the display buffer, leave the window alone.
    BLIT_NO_REFRESH = 32,
    // As BLIT_TO_BUFFER, even with layers on.
    BLIT_ALWAYS_TO_BUFFER = 64,

    // Something that a script draws.
    BLIT_OBJECT = BLIT_TO_BUFFER | BLIT_FROM_LAYERS,
    // Finished pixels, which go exactly where they are sent.
    BLIT_DIRECT = BLIT_IGNORE_REGION | BLIT_IGNORE_SPRITES,
};

// Draws `area` of the source into `destination`, which is the current display when null. Drawing is
// limited to the region or, without one, to `clip_size`, and always to the pictures themselves. A
// negative source position draws nothing. A source with both planes is drawn through its mask.
void SafeBlt(vqPictureRef source, vqBitmap* destination, vqBlitArea area, vqSize clip_size,
             vqBlitFlags flags, const vqClipRegion* region = nullptr);

// The clipping of SafeBlt, for callers that draw by themselves. The result may be empty.
vqBlitArea gfx_clip_blit(vqBlitArea area, vqSize source_size, vqSize clip_size,
                         const vqClipRegion* region = nullptr);

// The same rectangle in source and destination.
constexpr vqBlitArea blit_in_place(vqRect rect) {
    return {rect.origin(), rect.origin(), rect.size()};
}

// The whole of a source of this size.
constexpr vqBlitArea blit_whole(vqSize size, vqPoint to = {}) { return {{}, to, size}; }

// As an alpha intensity: the source's own alpha values.
constexpr int32_t VANILLACOPY = -1;

// What drawing writes into a selected mask or alpha channel.
struct vqPlaneDrawing {
    vqMaskMode mask_mode = MASKVISIBLE; // any number that the script gave
    int32_t alpha_intensity = 128;      // 0 to 255, or VANILLACOPY

    // For a source that has no alpha values of its own.
    uint8_t solid_alpha() const { return alpha_intensity == VANILLACOPY ? 255 : alpha_intensity; }
};

inline vqPlaneDrawing gfx_plane_drawing;
