// The effects by id: who makes each, and what the driver has to prepare for it.
#pragma once

#include "transition/effect.h"

enum vqEffectTrait : unsigned {
    // Moves or deforms the old picture too, so it is for background pictures, real or emulated.
    EFFECT_FULL_TARGET = 1 << 0,
    // Copes with a transparent image. For any other, direct mode first lays it over the scene.
    EFFECT_OWN_TRANSPARENCY = 1 << 1,
    // Needs the old picture in direct mode, and in layer mode.
    EFFECT_OLD_DIRECT = 1 << 2,
    EFFECT_OLD_IN_LAYER = 1 << 3,
    // A layer's picture gets an alpha plane even if the image has none.
    EFFECT_FADES = 1 << 4,
    // Implements vqEffect::seek.
    EFFECT_SEEKS = 1 << 5,
    // Moves the layer itself, so it never plays in layer mode.
    EFFECT_MOVES_LAYER = 1 << 6,
    // RANDOMPARAMETER stands for a random colour, which lasts for the whole transition.
    EFFECT_RANDOM_COLOUR = 1 << 7,
};

struct vqEffectFamily {
    vqEffectId first;
    vqEffectId last;
    vqEffectFactory make;
    unsigned traits = 0;

    bool has(unsigned trait) const { return (traits & trait) != 0; }
};

// For a number that is no effect, a family without a factory.
const vqEffectFamily& tfx_find_family(vqEffectId id);

// The effect that looks like this one played backwards; most are their own.
vqEffectId tfx_reversed_effect(vqEffectId id);

vqEffectId tfx_random_effect(bool with_full_target);
