// How shapes are filled and formed. There is one style for the whole process, and each shape takes
// a copy of it as it is drawn.
#pragma once

#include "base/object_id.h"
#include "image/draw/form.h"

enum vqFillStyle : int32_t { FILLNONE, FILLCOLOR, FILLGRADIENT, FILLTEXTURE };

// The fields take any number that a script gives, until draw_style_sanitize has seen them.
struct vqDrawStyle {
    int32_t fill_style = FILLNONE;
    uint32_t form_style = FORM_NORMAL;

    int32_t gradient_type = 2; // linear; kept for the script, since every gradient is
    uint32_t gradient_start_colour = 0x0000FF;
    uint32_t gradient_end_colour = 0;
    int32_t gradient_angle = 0;
    vqObjectId texture_brush; // looked up each time the shape is rendered

    int32_t edge_size = 2;
    uint32_t edge_colour = 0x0093DD;
    int32_t shadow_size = 4;
    int32_t shadow_direction = SHDWSOUTHEAST;
    uint32_t shadow_colour = 0;
    int32_t outline_thickness = 1; // with FILLNONE

    bool filled() const { return fill_style != FILLNONE; }
    bool has_pattern() const { return fill_style == FILLGRADIENT || fill_style == FILLTEXTURE; }
    bool antialiased() const { return form_style & FORM_ANTIALIAS; }

    // Only what is filled has these.
    bool has_edge() const { return filled() && (form_style & FORM_EDGE); }
    bool has_shadow() const { return filled() && (form_style & FORM_SHADOW); }
    int32_t edge() const { return has_edge() ? edge_size : 0; }
    vqShadowLayout shadow() const {
        return form_shadow_layout(shadow_direction, has_shadow() ? shadow_size : 0);
    }

    // Whether nothing of a shape of this colour is see-through, anti-aliasing aside.
    bool is_opaque_with(uint32_t colour) const {
        return colour_is_opaque(colour) && (!has_edge() || colour_is_opaque(edge_colour)) &&
               (!has_shadow() || colour_is_opaque(shadow_colour));
    }
};

const vqDrawStyle& draw_style();

// Brings sizes, the shadow's direction and the fill style into their ranges.
void draw_style_sanitize(vqDrawStyle& style);
