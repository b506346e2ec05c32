/*
 * Maps effect ids to the factory that builds the effect and to flags saying what it needs. The
 * table holds ranges of ids, and tfx_find_family searches it for the one that an id falls in. The
 * random choice relies on that search to reject ids without a factory, while the reversal works on
 * the ids alone and depends on how they are numbered.
 */
#include "transition/effect_table.h"

#include "base/random.h"
#include "transition/effects/families.h"

namespace {

constexpr unsigned OLD_ALWAYS = EFFECT_OLD_DIRECT | EFFECT_OLD_IN_LAYER;
constexpr unsigned WHOLE_SCENE = EFFECT_FULL_TARGET | OLD_ALWAYS | EFFECT_SEEKS;
// WHOLE_SCENE without EFFECT_OLD_DIRECT: a closing gate asks for the old picture in layer mode
// only.
constexpr unsigned CLOSING_GATE = EFFECT_FULL_TARGET | EFFECT_OLD_IN_LAYER | EFFECT_SEEKS;
constexpr unsigned COMPOSED = EFFECT_OLD_DIRECT | EFFECT_SEEKS;
constexpr unsigned DEFORMING = COMPOSED | EFFECT_OWN_TRANSPARENCY;

// Both ends of a range are included, and any id between them goes to that factory, so a new id
// must not be placed inside a foreign range. The first match wins. A row has one set of flags,
// which is why the gates, opening and closing, take four rows for one factory.
constexpr vqEffectFamily FAMILIES[] = {
    {FX_HSTRIPES, FX_VSTRIPES64, tfx_make_stripes},
    {FX_HBLINDS8, FX_VBLINDS128, tfx_make_blinds},
    {FX_VOPENCURTAIN, FX_HCLOSECURTAIN, tfx_make_curtain},
    {FX_BARS, FX_BARS, tfx_make_bars},
    {FX_QUARTERS, FX_QUARTERS, tfx_make_quarters},
    {FX_REVEALLEFT, FX_REVEALBOTTOM, tfx_make_reveal},
    {FX_VLINES2, FX_VLINES, tfx_make_lines},
    {FX_RECTCENTER, FX_RECTNORTHWEST, tfx_make_rect},
    {FX_RECTBACKCENTER, FX_RECTBACKNORTHWEST, tfx_make_rect_back},
    {FX_DIAGONAL, FX_DIAGONAL, tfx_make_diagonal},
    {FX_PUZZLE, FX_PUZZLE, tfx_make_puzzle},
    {FX_SPIRAL, FX_SPIRAL, tfx_make_spiral},
    {FX_SWISS, FX_SWISS, tfx_make_swiss},
    {FX_QUADRECT, FX_QUADRECT, tfx_make_quad_rect},
    {FX_HSPLIT, FX_VSPLIT, tfx_make_split},
    {FX_UPNDOWN, FX_UPNDOWN, tfx_make_up_and_down},

    {FX_SCROLLLEFT, FX_SCROLLNORTHWEST, tfx_make_scroll,
     EFFECT_OWN_TRANSPARENCY | EFFECT_MOVES_LAYER},
    {FX_STRETCHLEFT, FX_ZOOMNORTHWEST, tfx_make_stretch_zoom, DEFORMING},
    {FX_HFLOWTOP, FX_VFLOWRIGHT, tfx_make_flow, DEFORMING},
    {FX_HSTRANGEPUSH, FX_VSTRANGEPUSH, tfx_make_strange_push, DEFORMING},
    {FX_STAR, FX_STAR, tfx_make_star, COMPOSED},

    {FX_HOPENGATE, FX_HOPENGATE, tfx_make_gate, WHOLE_SCENE},
    {FX_HCLOSEGATE, FX_HCLOSEGATE, tfx_make_gate, CLOSING_GATE},
    {FX_VOPENGATE, FX_VOPENGATE, tfx_make_gate, WHOLE_SCENE},
    {FX_VCLOSEGATE, FX_VCLOSEGATE, tfx_make_gate, CLOSING_GATE},
    {FX_PUSHLEFT, FX_PUSHBOTTOM, tfx_make_push, WHOLE_SCENE},
    {FX_SLIDELEFT, FX_SLIDEBOTTOM, tfx_make_slide, WHOLE_SCENE},
    {FX_CARDTOP, FX_CARDBOTTOM, tfx_make_card, WHOLE_SCENE},
    {FX_ZOOMIN, FX_ZOOMOUT, tfx_make_zoom_in_out, WHOLE_SCENE},
    {FX_TURNDOWNTOP, FX_TURNDOWNRIGHT, tfx_make_turn_down, WHOLE_SCENE},

    {FX_CRUSHLEFT, FX_CRUSHBOTTOM, tfx_make_crush, WHOLE_SCENE},
    {FX_VFLIPCOIN, FX_HLOWFLIPCOIN, tfx_make_flip_coin, WHOLE_SCENE},
    {FX_ROLLTOP, FX_WALLPAPERLEFT, tfx_make_roll, DEFORMING},
    {FX_PIXELZOOM1, FX_PIXELZOOM1, tfx_make_pixel_zoom, DEFORMING},
    {FX_PIXELZOOM2, FX_PIXELZOOM2, tfx_make_pixel_zoom, DEFORMING | WHOLE_SCENE},
    {FX_DISSOLVE, FX_DISSOLVE, tfx_make_dissolve, COMPOSED},
    {FX_SUN, FX_SUN, tfx_make_sun, COMPOSED},
    {FX_CLOCKWIPE, FX_CLOCKWIPE, tfx_make_clock_wipe, COMPOSED},
    {FX_CROSSFADE, FX_CROSSFADE, tfx_make_crossfade, COMPOSED | EFFECT_FADES},
    {FX_FADE, FX_BLEND, tfx_make_fade, DEFORMING | EFFECT_FADES | EFFECT_RANDOM_COLOUR},
    {FX_WATER1, FX_WATER4, tfx_make_water, COMPOSED | EFFECT_FADES},
    {FX_STRUDEL, FX_STRUDEL, tfx_make_strudel, COMPOSED | EFFECT_FADES},
};

// Stands for an id outside every range, so a search always gives a valid reference. Callers test
// `make` for null instead.
constexpr vqEffectFamily NO_FAMILY = {FX_RANDOMEFFECT, FX_RANDOMEFFECT, nullptr};

} // namespace

const vqEffectFamily& tfx_find_family(vqEffectId id) {
    for (const vqEffectFamily& family : FAMILIES)
        if (id >= family.first && id <= family.last)
            return family;
    return NO_FAMILY;
}

// Reversing twice gives the first id again, and an id in none of these ranges comes back
// unchanged. Flipping the lowest bit swaps a pair both ways, as 8 becomes 9 and 9 becomes 8; in a
// pair that started at 9, it would lead out of the pair to 8.
vqEffectId tfx_reversed_effect(vqEffectId id) {
    const auto within = [id](vqEffectId first, vqEffectId last) {
        return id >= first && id <= last;
    };
    // One distance serves the whole range, so both rectangle families must list their directions
    // in the same order.
    constexpr int32_t TO_RECTBACK = FX_RECTBACKCENTER - FX_RECTCENTER;

    // These come in pairs, each of which starts at an even id.
    if (within(FX_VOPENCURTAIN, FX_HCLOSECURTAIN) || within(FX_REVEALLEFT, FX_REVEALBOTTOM))
        return vqEffectId{id ^ 1};
    if (within(FX_RECTCENTER, FX_RECTNORTHWEST))
        return vqEffectId{id + TO_RECTBACK};
    if (within(FX_RECTBACKCENTER, FX_RECTBACKNORTHWEST))
        return vqEffectId{id - TO_RECTBACK};
    return id;
}

vqEffectId tfx_random_effect(bool with_full_target) {
    for (;;) {
        // The factor is one above the last id wanted, so a fraction below 1 gives 0 up to
        // FX_RANDOMEFFECT. An unusable id is drawn again rather than moved to a neighbour, which
        // would make that neighbour more likely.
        const vqEffectId id{to_int32(crt_rand() * (FX_RANDOMEFFECT + 1))};
        const vqEffectFamily& family = tfx_find_family(id);
        if (family.make && (with_full_target || !family.has(EFFECT_FULL_TARGET)))
            return id;
    }
}
