// What an effect is: a numbered series of frames that bring a new image onto a canvas.
//
// Its constructor is the set-up: it turns the speed into a step, counts the frames and makes its
// tables. The driver then asks for frames by number, so where an effect stands follows from that
// number and hardly any keeps a position of its own. Showing the frames, uncovering the layer and
// keeping time are the driver's business. A size that cannot be had throws std::bad_alloc.
#pragma once

#include <memory>

#include "base/error.h"
#include "transition/canvas.h"
#include "transition/orientation.h"
#include "transition/speed.h"

// A script can pass any number.
enum vqEffectId : int32_t {
#define VQ_EFFECT(id, name) FX_##name = id,
#include "transition/effect_ids.def"
#undef VQ_EFFECT
};

constexpr int32_t RANDOMPARAMETER = -1;

struct vqEffectSettings {
    vqEffectId id = FX_RANDOMEFFECT;
    int32_t speed = NORMALSPEED;
    int32_t parameter = RANDOMPARAMETER;

    // For the effects that make no random choice: black, or a straight path.
    int32_t parameter_or_zero() const { return parameter == RANDOMPARAMETER ? 0 : parameter; }
};

class vqEffect {
public:
    explicit vqEffect(vqCanvas& canvas) : canvas(canvas) {}
    virtual ~vqEffect() = default;

    // What a script may seek to; 0 for an effect that cannot tell.
    int32_t frame_count() const { return frame_count_; }

    // Draws frame `number`, counted from 1, over what the frame before it left, and says whether it
    // was the last. An effect that does not seek is replayed instead: it is asked for frame 1 again
    // on a canvas that has been reset, and must then draw the same frames as before.
    virtual bool draw_frame(int32_t number) = 0;

    // For the effects that the table marks as seeking, and in layer mode only: draws all of frame
    // `number`, from 1 to frame_count(), whatever the canvas holds. Frame `number` + 1 comes next.
    // The image may have been replaced by another of the same size and the same kinds of plane, so
    // whatever was derived from it is derived again here.
    virtual void seek(int32_t /*number*/) {}

    // The last call. It undoes what the effect changed outside the canvas.
    virtual void finish(bool /*completed*/) {}

protected:
    vqCanvas& canvas;
    int32_t frame_count_ = 0;
};

using vqEffectResult = vqResult<std::unique_ptr<vqEffect>>;

// The canvas outlives the effect, and its size is never empty.
using vqEffectFactory = vqEffectResult (*)(vqCanvas& canvas, const vqEffectSettings& settings);

template <typename Effect, typename... Arguments>
vqEffectResult tfx_make(Arguments&&... arguments) {
    return std::unique_ptr<vqEffect>(std::make_unique<Effect>(arguments...));
}
