// How text looks. There is one style for the whole process, and each text takes a copy of it as it
// is drawn. The cursor, the margins and the tab stops belong to the display.
#pragma once

#include "scene/fonts/font.h"
#include "scene/layers/layer.h"

struct vqTextStyle {
    uint32_t flags = TEXT_NORMAL; // vqTextFlag
    uint32_t colour = 0xFFFFFF;   // the top byte of all three is a transparency
    uint32_t shadow_colour = 0;
    uint32_t edge_colour = 0x0093DD;
    int32_t shadow_size = 4;
    int32_t shadow_direction = SHDWSOUTHEAST;
    int32_t edge_size = 2;
    vqFont* font = &font_builtin(); // never null

    bool has(uint32_t flag) const { return (flags & flag) != 0; }

    // Flags add up, until TEXT_NORMAL clears them.
    void add_flags(uint32_t more) { flags = more & TEXT_NORMAL ? TEXT_NORMAL : flags | more; }

    int32_t edge() const { return has(TEXT_EDGE) ? edge_size : 0; }
    vqShadowLayout shadow() const {
        return form_shadow_layout(shadow_direction, has(TEXT_SHADOW) ? shadow_size : 0);
    }

    friend bool operator==(const vqTextStyle&, const vqTextStyle&) = default;
};

vqTextStyle& text_get_style();

// The next text_get_style makes a fresh style. This needs no memory, as the shut-down calls it.
void text_reset_style();

// Brings the two sizes and the shadow's direction into their ranges.
void text_clamp_style(vqTextStyle& style);

struct vqTextExtent : vqGlyphExtent {
    int32_t advance = 0; // the room that the text needs: the pen's travel or the ink, if wider
    vqMargins pads;      // how far shadow and edge reach beyond the ink; none is negative
};

// One line without tags, with the room that a bitmap font needs to be made bold or italic.
vqTextExtent text_measure(std::string_view text, const vqTextStyle& style,
                          vqMeasuredPrefix* prefix = nullptr);

// ERR_POSITION_CONSTANT for the special positions that no cursor can have.
vqError text_check_cursor(vqPoint position);
