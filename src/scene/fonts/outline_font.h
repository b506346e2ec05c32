// A typeface at a size. The glyphs that it has rasterised are held, with those of every other
// outline font, in one store of a bounded size (glyph_images.h).
#pragma once

#include <unordered_map>

#include "host/typeface.h"
#include "scene/fonts/font.h"
#include "scene/fonts/glyph_images.h"

// The largest size in pixels, scaled or not.
constexpr int32_t MAX_OUTLINE_SIZE = 4096;

class vqOutlineFont {
public:
    vqOutlineFont(vqTypeface face, int32_t point_height);

    // Null for a character that the face lacks. Good until the next call.
    const vqHostGlyph* glyph(uint8_t character, uint32_t flags);

    // Pixels to add to the first one's advance.
    int32_t kerning(uint8_t left, uint8_t right);

    // The scale moves in steps of 1/72. Throws std::bad_alloc beyond MAX_OUTLINE_SIZE.
    void set_scale(vqScale scale);

private:
    static constexpr int32_t UNSCALED_DPI = 72;

    double pixels(int32_t dpi) const { return double(point_height_) * dpi / UNSCALED_DPI; }

    vqTypeface face_;
    std::shared_ptr<vqGlyphImages::Table> images_;
    int32_t point_height_;
    int32_t dpi_x_ = UNSCALED_DPI;
    int32_t dpi_y_ = UNSCALED_DPI;
    std::unordered_map<uint16_t, double> kerning_;
};

// Lets go of every glyph image that the outline fonts hold.
void outline_font_drop_glyphs();

// The store of the glyph images, for tests.
const vqGlyphImages& outline_font_glyph_images();

// Nothing for a size that cannot be had.
std::optional<vqFont> outline_font_make(std::string_view name, int32_t size, vqTypeface face,
                                        int64_t point_height);
