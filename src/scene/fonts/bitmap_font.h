// The glyphs of a bitmap font at one size.
//
// They stand side by side in one long picture, the strike, and each character has a slot that says
// which columns are its own. A colour font has a picture of colours over the strike.
#pragma once

#include <optional>

#include "base/bytes.h"
#include "scene/fonts/font.h"

struct vqGlyphSlot {
    int32_t column = 0; // these two may lie outside the strike
    int32_t width = 0;
    int32_t kerning = 0; // moves the pen before the glyph is drawn
    int32_t spacing = 0; // and afterwards
};

struct vqBitmapGlyphs {
    int32_t height = 0;
    int32_t baseline = 0;
    bool proportional = false; // otherwise the ink is taken to fill the advances
    uint8_t first_character = 0;
    std::vector<vqGlyphSlot> slots; // the last is for characters that have none

    vqBytes strike;
    int32_t modulo = 0; // bytes a row

    vqArgbImage colours;                 // empty unless it is a colour font
    std::shared_ptr<vqBitmap> in_format; // the colours as the last target needed them

    vqConstMaskView strike_view() const { return {strike.data(), {modulo * 8, height}, modulo}; }

    const vqGlyphSlot& slot(uint8_t character) const {
        return slots[std::min<size_t>(character - first_character, slots.size() - 1)];
    }
};

// A size file. Nothing when it is damaged.
std::optional<vqBitmapGlyphs> bitmap_font_parse(vqByteView file);

vqFont bitmap_font_make(std::string_view name, int32_t size, vqBitmapGlyphs glyphs);
