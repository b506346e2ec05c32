// The factories of the effects, for the table.
#pragma once

#include "transition/effect.h"

vqEffectResult tfx_make_crush(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_flip_coin(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_roll(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_pixel_zoom(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_dissolve(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_sun(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_clock_wipe(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_crossfade(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_fade(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_water(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_strudel(vqCanvas& canvas, const vqEffectSettings& settings);
