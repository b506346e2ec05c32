#include "transition/effect_table.h"

#include "base/random.h"
#include "transition/effects/families.h"

namespace {

constexpr unsigned OLD_ALWAYS = EFFECT_OLD_DIRECT | EFFECT_OLD_IN_LAYER;
constexpr unsigned WHOLE_SCENE = EFFECT_FULL_TARGET | OLD_ALWAYS | EFFECT_SEEKS;
constexpr unsigned CLOSING_GATE = EFFECT_FULL_TARGET | EFFECT_OLD_IN_LAYER | EFFECT_SEEKS;
constexpr unsigned COMPOSED = EFFECT_OLD_DIRECT | EFFECT_SEEKS;
constexpr unsigned DEFORMING = COMPOSED | EFFECT_OWN_TRANSPARENCY;

constexpr vqEffectFamily FAMILIES[] = {
    {FX_HSTRIPES, FX_VSTRIPES64, nullptr},
    {FX_HBLINDS8, FX_VBLINDS128, nullptr},
    {FX_VOPENCURTAIN, FX_HCLOSECURTAIN, nullptr},
    {FX_BARS, FX_BARS, nullptr},
    {FX_QUARTERS, FX_QUARTERS, nullptr},
    {FX_REVEALLEFT, FX_REVEALBOTTOM, nullptr},
    {FX_VLINES2, FX_VLINES, nullptr},
    {FX_RECTCENTER, FX_RECTNORTHWEST, nullptr},
    {FX_RECTBACKCENTER, FX_RECTBACKNORTHWEST, nullptr},
    {FX_DIAGONAL, FX_DIAGONAL, nullptr},
    {FX_PUZZLE, FX_PUZZLE, nullptr},
    {FX_SPIRAL, FX_SPIRAL, nullptr},
    {FX_SWISS, FX_SWISS, nullptr},
    {FX_QUADRECT, FX_QUADRECT, nullptr},
    {FX_HSPLIT, FX_VSPLIT, nullptr},
    {FX_UPNDOWN, FX_UPNDOWN, nullptr},

    {FX_SCROLLLEFT, FX_SCROLLNORTHWEST, nullptr, EFFECT_OWN_TRANSPARENCY | EFFECT_MOVES_LAYER},
    {FX_STRETCHLEFT, FX_ZOOMNORTHWEST, nullptr, DEFORMING},
    {FX_HFLOWTOP, FX_VFLOWRIGHT, nullptr, DEFORMING},
    {FX_HSTRANGEPUSH, FX_VSTRANGEPUSH, nullptr, DEFORMING},
    {FX_STAR, FX_STAR, nullptr, COMPOSED},

    {FX_HOPENGATE, FX_HOPENGATE, nullptr, WHOLE_SCENE},
    {FX_HCLOSEGATE, FX_HCLOSEGATE, nullptr, CLOSING_GATE},
    {FX_VOPENGATE, FX_VOPENGATE, nullptr, WHOLE_SCENE},
    {FX_VCLOSEGATE, FX_VCLOSEGATE, nullptr, CLOSING_GATE},
    {FX_PUSHLEFT, FX_PUSHBOTTOM, nullptr, WHOLE_SCENE},
    {FX_SLIDELEFT, FX_SLIDEBOTTOM, nullptr, WHOLE_SCENE},
    {FX_CARDTOP, FX_CARDBOTTOM, nullptr, WHOLE_SCENE},
    {FX_ZOOMIN, FX_ZOOMOUT, nullptr, WHOLE_SCENE},
    {FX_TURNDOWNTOP, FX_TURNDOWNRIGHT, nullptr, WHOLE_SCENE},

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

constexpr vqEffectFamily NO_FAMILY = {FX_RANDOMEFFECT, FX_RANDOMEFFECT, nullptr};

} // namespace

const vqEffectFamily& tfx_find_family(vqEffectId id) {
    for (const vqEffectFamily& family : FAMILIES)
        if (id >= family.first && id <= family.last)
            return family;
    return NO_FAMILY;
}

vqEffectId tfx_reversed_effect(vqEffectId id) {
    const auto within = [id](vqEffectId first, vqEffectId last) {
        return id >= first && id <= last;
    };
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
        const vqEffectId id{to_int32(crt_rand() * (FX_RANDOMEFFECT + 1))};
        const vqEffectFamily& family = tfx_find_family(id);
        if (family.make && (with_full_target || !family.has(EFFECT_FULL_TARGET)))
            return id;
    }
}
