// What the effects have in common that show the image through a growing shape, or cut that shape
// out of a layer that is leaving.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "transition/canvas.h"

// The part of a closed polygon that lies inside an image of this size.
std::vector<vqPoint> tfx_clip_polygon(std::span<const vqPoint> polygon, vqSize size);

class vqGrowingShape {
public:
    explicit vqGrowingShape(vqCanvas& canvas);

    // Adds a polygon, which may reach beyond the image, and draws what that changes.
    void add(std::span<const vqPoint> polygon);

    // The shape covers everything.
    void complete();

    // For a seek: no shape, and the layer as it was before the first frame.
    void reset();

private:
    vqCanvas& canvas_;
    vqMask shape_;
    std::optional<vqAlpha> alpha_; // the image's, inside the shape
};
