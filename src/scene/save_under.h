// Animation without layers: a copy of what the display showed before it began, over which each
// frame is put together, so that the frame before it leaves no trace and nothing flickers.
#pragma once

#include "display/blit/blit.h"

class vqSaveUnder {
public:
    // Copies the area of the current display's buffer.
    explicit vqSaveUnder(vqRect area);

    // Shows what lies in `changed` of the saved pixels, with the picture over them at `position`.
    void show(vqPictureRef picture, vqPoint position, vqRect changed, vqBlitFlags flags = 0);

private:
    vqRect area_;
    vqBitmap saved_;
    vqBitmap work_;
};
