/*
 * Renders the glyphs of a typeface on demand and keeps the images in a store that all outline
 * fonts share under one budget. A lookup forms a key from the resolution, style and character, and
 * renders if the store has no entry. Changing the scale changes the resolution and so the keys,
 * while kerning is held independent of size. Height and baseline live in the vqFont and have to be
 * renewed after the outline's scale, because the baseline is measured from rendered glyphs.
 */
#include "scene/fonts/outline_font.h"

#include <cmath>

namespace {

// For all outline fonts together.
constexpr size_t GLYPH_IMAGE_BUDGET = 16 << 20;

vqGlyphImages glyph_images(GLYPH_IMAGE_BUDGET);

// The row that centres the tallest letters and a tail in a line of this height.
int32_t outline_font_baseline(vqOutlineFont& outline, int32_t height) {
    int32_t ascent = 0;
    int32_t descent = 0;
    bool found = false;
    // The accented capitals, in Latin-1, reach higher than 'A', and the 'q' supplies the tail.
    // Letters that the face lacks are passed over.
    for (const char character : {'A', '\xC0', '\xC4', 'q'})
        if (const vqHostGlyph* glyph = outline.glyph(character, TEXT_NORMAL)) {
            ascent = std::max(ascent, -glyph->ink.y);
            descent = std::max(descent, glyph->ink.y + glyph->ink.height);
            found = true;
        }
    // With ascent 15, descent 4 and height 20 this gives 16: the ink runs from row 1 to row 19. A
    // face with none of the letters gets three quarters of the height.
    return found ? (ascent + height + 1 - descent) / 2 : height * 3 / 4;
}

} // namespace

vqOutlineFont::vqOutlineFont(vqTypeface face, int32_t point_height)
    : face_(std::move(face)), images_(glyph_images.new_table()), point_height_(point_height) {}

const vqHostGlyph* vqOutlineFont::glyph(uint8_t character, uint32_t flags) {
    // Other flags do not alter the image; left in, they would store the same one under several
    // keys.
    flags &= TEXT_BOLD | TEXT_ITALIC | TEXT_ANTIALIAS;
    // The vertical resolution has 24 bits here. set_scale keeps it within 4096 * 72 = 294912 for a
    // point height of at least 1, so it cannot run into the horizontal one.
    const uint64_t key = uint64_t(dpi_x_) << 40 | uint64_t(dpi_y_) << 16 | flags << 8 | character;
    const std::optional<vqHostGlyph>* image = glyph_images.find(*images_, key);
    // A character that the face lacks is stored too, as an empty entry, so it is not rendered
    // again while the entry stays.
    if (!image)
        image = &glyph_images.add(*images_, key,
                                  face_.render({.character = character,
                                                .width = pixels(dpi_x_),
                                                .height = pixels(dpi_y_),
                                                .bold = (flags & TEXT_BOLD) != 0,
                                                .italic = (flags & TEXT_ITALIC) != 0,
                                                .antialiased = (flags & TEXT_ANTIALIAS) != 0}));
    return *image ? &**image : nullptr;
}

int32_t vqOutlineFont::kerning(uint8_t left, uint8_t right) {
    // The value held is relative to the size and is multiplied by the pixels on the way out, so it
    // outlives a change of scale.
    const auto [entry, is_new] = kerning_.try_emplace(left << 8 | right);
    if (is_new)
        entry->second = face_.kerning(left, right);
    return rt_round_to_int(entry->second * pixels(dpi_x_));
}

void vqOutlineFont::set_scale(vqScale scale) {
    // Both values are worked out and checked before either is stored, so a throw leaves the old
    // scale in place. A scale of 1.5 gives 108, and a point height of 20 then renders at 30
    // pixels.
    const int32_t dpi_x = std::max(to_int32_saturated(UNSCALED_DPI * scale.x), 1);
    const int32_t dpi_y = std::max(to_int32_saturated(UNSCALED_DPI * scale.y), 1);
    if (pixels(std::max(dpi_x, dpi_y)) > MAX_OUTLINE_SIZE)
        throw std::bad_alloc();
    dpi_x_ = dpi_x;
    dpi_y_ = dpi_y;
}

std::optional<vqFont> outline_font_make(std::string_view name, int32_t size, vqTypeface face,
                                        int64_t point_height) {
    // Also makes sure that the 64-bit point height fits the constructor's int32_t.
    if (size < 1 || size > MAX_OUTLINE_SIZE || point_height < 1 || point_height > MAX_OUTLINE_SIZE)
        return std::nullopt;
    vqFont font{.name = std::string(name),
                .size = size,
                .outline = std::make_shared<vqOutlineFont>(std::move(face), point_height)};
    font.height = size;
    font.baseline = font.unscaled_baseline = outline_font_baseline(*font.outline, size);
    return font;
}

void font_set_scale(vqFont& font, vqScale scale) {
    if (!font.is_scalable())
        return;
    // Has to come first: it may throw before the font is touched, and the baseline below is
    // measured at the new scale.
    font.outline->set_scale(scale);
    // Rounded up: size 15 at 1.5 becomes 23.
    font.height = std::max(to_int32_saturated(std::ceil(font.size * scale.y)), 1);
    font.baseline = scale.x == 1 && scale.y == 1
                        ? font.unscaled_baseline
                        : outline_font_baseline(*font.outline, font.height);
}

void outline_font_drop_glyphs() { glyph_images.clear(); }

const vqGlyphImages& outline_font_glyph_images() { return glyph_images; }
