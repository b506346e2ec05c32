// STRETCH and ZOOM: all of the image is scaled into a rectangle that grows from an edge, a line or
// a point. A layer that is leaving shrinks back there.
#include <optional>

#include "transition/effects/families.h"
#include "transition/effects/placement.h"

namespace {

// Scales the whole image into a rectangle whose length follows the frame number. A Growth says
// where that rectangle is anchored and whether it grows along one axis or along both. For a layer
// that is taken away the length runs backwards, and each frame must also clear what the rectangle
// has just given up.
struct Growth {
    vqCompass origin;
    std::optional<Axis> axis = std::nullopt; // of a stretch; a zoom keeps the proportions
};

// Indexed by the distance from FX_STRETCHLEFT, so the order has to match the ids.
constexpr Growth STRETCHES[] = {
    {vqCompass::West, Axis::X},  {vqCompass::East, Axis::X},   {vqCompass::North, Axis::Y},
    {vqCompass::South, Axis::Y}, {vqCompass::Centre, Axis::Y}, {vqCompass::Centre, Axis::X},
};

class StretchZoom final : public vqEffect {
public:
    StretchZoom(vqCanvas& canvas, Growth growth, int32_t speed)
        : vqEffect(canvas), growth_(growth),
          extent_(growth.axis ? vqOrientation{canvas.size(), *growth.axis}.extent()
                              : tfx_longer_side(canvas.size())),
          step_(tfx_step_size(speed, extent_, {30, 10, 80})) {
        frame_count_ = tfx_frame_count(extent_, step_);
    }

    bool draw_frame(int32_t number) override {
        const vqRect rect = rect_of_frame(number);
        // A growing rectangle covers the one before it, but a shrinking one leaves a ring of old
        // pixels around itself.
        if (canvas.takes_away())
            for (const vqRect strip : tfx_ring(rect_of_frame(number - 1), rect))
                canvas.erase(strip);
        canvas.compose_scaled(canvas.bounds(), rect);
        return number >= frame_count_;
    }

    void seek(int32_t number) override {
        canvas.erase(canvas.bounds());
        canvas.compose_scaled(canvas.bounds(), rect_of_frame(number));
    }

private:
    // With an extent of 640 and 160 moved, the length is 160 for a picture that arrives and 480
    // for one that leaves.
    vqRect rect_of_frame(int32_t number) const {
        const int32_t moved = tfx_position(step_, number, extent_);
        const vqSize size = size_at(canvas.takes_away() ? extent_ - moved : moved);
        return tfx_place(size, canvas.bounds(), growth_.origin);
    }

    vqSize size_at(int32_t length) const {
        const vqSize image = canvas.size();
        if (growth_.axis)
            return vqOrientation{image, *growth_.axis}.band(0, length).size();
        // The full size is returned as it is, so that rounding the shorter side cannot make the
        // finished image a pixel off.
        if (length == extent_)
            return image;
        // On a very long, narrow image the shorter side could round to 0, hence the minimum of 1.
        return tfx_size_like(image, length, std::max(to_int32(tfx_shorter_side(image, length)), 1));
    }

    Growth growth_;
    int32_t extent_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_stretch_zoom(vqCanvas& canvas, const vqEffectSettings& settings) {
    const Growth growth = settings.id < FX_ZOOMCENTER
                              ? STRETCHES[settings.id - FX_STRETCHLEFT]
                              : Growth{vqCompass{settings.id - FX_ZOOMCENTER}};
    return tfx_make<StretchZoom>(canvas, growth, settings.speed);
}
