// The factories of the effects, for the table.
#pragma once

#include "transition/effect.h"

// The factories all take the canvas and the settings and return a vqEffectResult, so any of them
// can stand behind vqEffectFamily::make. One factory may serve several neighbouring ids and then
// finds the variant from settings.id, which makes the order of the ids part of the contract.
vqEffectResult tfx_make_bars(vqCanvas& canvas, const vqEffectSettings& settings);
// The slats double in width from one id to the next: FX_VBLINDS8 gives 8, and the id two after it
// gives 32. Ids below FX_VBLINDS8 make lying slats.
vqEffectResult tfx_make_blinds(vqCanvas& canvas, const vqEffectSettings& settings);
// The distance of the id from FX_CARDTOP picks the edge.
vqEffectResult tfx_make_card(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_clock_wipe(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_crossfade(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_crush(vqCanvas& canvas, const vqEffectSettings& settings);
// Opening and closing are separate classes, and the id picks both the class and the axis.
vqEffectResult tfx_make_curtain(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_diagonal(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_dissolve(vqCanvas& canvas, const vqEffectSettings& settings);
// Reads the parameter as the colour, besides the id and the speed.
vqEffectResult tfx_make_fade(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_flip_coin(vqCanvas& canvas, const vqEffectSettings& settings);
// The distance of the id from FX_HFLOWTOP picks the edge the image comes from.
vqEffectResult tfx_make_flow(vqCanvas& canvas, const vqEffectSettings& settings);
// Opening moves the old picture's halves and closing those of the image, so the id picks the class
// as well as the axis.
vqEffectResult tfx_make_gate(vqCanvas& canvas, const vqEffectSettings& settings);
// Ignores the speed; the number of lines alone sets the length of the run.
vqEffectResult tfx_make_lines(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_pixel_zoom(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_push(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_puzzle(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_quad_rect(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_quarters(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_rect(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_rect_back(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_reveal(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_roll(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_scroll(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_slide(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_spiral(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_split(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_star(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_strange_push(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_stretch_zoom(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_stripes(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_strudel(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_sun(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_swiss(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_turn_down(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_up_and_down(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_water(vqCanvas& canvas, const vqEffectSettings& settings);
vqEffectResult tfx_make_zoom_in_out(vqCanvas& canvas, const vqEffectSettings& settings);
