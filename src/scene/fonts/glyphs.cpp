// Measuring and drawing a line of text: one walk over its glyphs, whatever the kind of font.
#include "display/blit/blit.h"
#include "kernels/blend.h"
#include "kernels/blit.h"
#include "kernels/planes.h"
#include "scene/fonts/bitmap_font.h"
#include "scene/fonts/outline_font.h"

namespace {

// Both kinds of font are reduced to this form, so that measuring and drawing need not tell them
// apart. Rows above the baseline have a negative y. The views own nothing: those of an outline
// glyph point into the image that vqOutlineFont::glyph returned, so a Glyph has to be used up
// before the next one is fetched.
struct Glyph {
    vqRect ink; // from the pen on the baseline
    bool has_ink = false;
    int32_t advance = 0;

    // Where the ink is to be found: in one of the two planes, from this column on.
    vqConstMaskView bits;
    // Set for an antialiased outline glyph alone; draw_glyph chooses its path by whether this is
    // there.
    vqConstAlphaView coverage;
    int32_t column = 0;
};

// The kerning shifts the ink and counts towards the advance as well. With kerning 1, width 5 and
// spacing 7, the ink covers columns 1 to 5 and the pen moves by 8.
Glyph bitmap_glyph(const vqBitmapGlyphs& glyphs, uint8_t character) {
    const vqGlyphSlot& slot = glyphs.slot(character);
    return {.ink = {slot.kerning, -glyphs.baseline, slot.width, glyphs.height},
            .has_ink = true,
            .advance = slot.kerning + slot.spacing,
            .bits = glyphs.strike_view(),
            .column = slot.column};
}

Glyph outline_glyph(vqOutlineFont& outline, uint8_t character, uint8_t next, uint32_t flags) {
    const vqHostGlyph* found = outline.glyph(character, flags);
    // A face without a space borrows the advance of its 'i'. The recursion ends there, because a
    // missing 'i' is no space and gives 0.
    if (!found)
        return {.advance = character == ' ' ? outline_glyph(outline, 'i', 0, flags).advance : 0};

    // A space never counts as ink, even if the face has an image for it. A `next` of 0 means that
    // no pair is to be kerned.
    Glyph glyph{.ink = found->ink,
                .has_ink = character != ' ' && !found->ink.empty(),
                .advance = found->advance + (next ? outline.kerning(character, next) : 0)};
    // The image was rendered under the same flag, which decides whether its rows are read as
    // coverage or as single bits.
    if (flags & TEXT_ANTIALIAS)
        glyph.coverage = {found->rows.data(), found->ink.size(), found->pitch};
    else
        glyph.bits = {found->rows.data(), found->ink.size(), found->pitch};
    return glyph;
}

Glyph glyph_at(const vqFont& font, std::string_view text, size_t index, uint32_t flags) {
    if (font.glyphs)
        return bitmap_glyph(*font.glyphs, text[index]);
    // The last character has no successor, and the zero keeps kerning out of its advance.
    const char next = index + 1 < text.size() ? text[index + 1] : '\0';
    return outline_glyph(*font.outline, text[index], next, flags);
}

// Adds one glyph to the running sums. The ink is placed from the pen as it stood before this
// glyph, so the advance has to be added last.
void measure_glyph(const vqFont& font, const Glyph& glyph, vqMeasuredPrefix& sum) {
    const auto reach = [&](int64_t x) {
        sum.least_x = std::min(sum.least_x, x);
        sum.most_x = std::max(sum.most_x, x);
    };
    if (glyph.has_ink) {
        reach(sum.pen + glyph.ink.x);
        reach(sum.pen + glyph.ink.right());
        sum.least_y = std::min<int64_t>(sum.least_y, glyph.ink.y);
        sum.most_y = std::max(sum.most_y, glyph.ink.bottom());
    }
    sum.pen += glyph.advance;
    ++sum.length;
    // In a bitmap font the pen's new place counts too, so a trailing gap widens the extent. In an
    // outline font the ink alone does.
    if (font.glyphs)
        reach(sum.pen);
}

// Leaves room for the sums that are made of it.
int32_t bounded(int64_t length) {
    // The limit is a quarter of the int32_t range, so even four such values of the same sign can
    // be added without overflow.
    return std::clamp<int64_t>(length, INT32_MIN / 4, INT32_MAX / 4);
}

vqGlyphExtent outline_extent(const vqMeasuredPrefix& sum) {
    // Text without ink leaves the marker in the least values, and 0 is reported in its place.
    const auto least = [](int64_t value) { return value == vqMeasuredPrefix::NO_INK ? 0 : value; };
    return {bounded(sum.pen), bounded(least(sum.least_x)), bounded(least(sum.least_y)),
            bounded(sum.most_x), bounded(sum.most_y)};
}

// The vertical limits come from the font and not from the ink. The maxima are inclusive: a pen at
// 24 in a font that is not proportional gives 0 to 23.
vqGlyphExtent bitmap_extent(const vqFont& font, const vqMeasuredPrefix& sum) {
    const bool proportional = font.glyphs->proportional;
    return {.width = bounded(sum.pen),
            .min_x = proportional ? std::min(bounded(sum.least_x), 0) : 0,
            .min_y = -font.baseline,
            .max_x = bounded(proportional ? sum.most_x : sum.pen) - 1,
            .max_y = font.height - 1 - (font.system_font ? 0 : font.baseline)};
}

// Keeps one converted copy of the colours, for the format asked for last. A target of another
// format replaces it, so going back and forth between formats converts each time.
const vqBitmap& colours_in_format(vqBitmapGlyphs& glyphs, vqPixelFormat format) {
    if (!glyphs.in_format || glyphs.in_format->format() != format) {
        glyphs.in_format = std::make_shared<vqBitmap>(glyphs.colours.size, format);
        pix_convert(glyphs.colours.view(), *glyphs.in_format, blit_whole(glyphs.colours.size));
    }
    return *glyphs.in_format;
}

// Expects an area already clipped to the target. Pixels and transparency are written separately,
// since a target may have either without the other.
void draw_glyph(const vqFont& font, const Glyph& glyph, vqPictureView target, vqBlitArea area,
                uint32_t colour) {
    if (glyph.coverage) {
        if (target.pixels)
            pix_alpha_channel_blit(glyph.coverage, target.pixels, area, {.colour = colour});
        if (target.alpha)
            pix_combine_planes(glyph.coverage, target.alpha, area, vqPlaneMode::Stencil);
        return;
    }
    // A coloured font brings its own colours, and `colour` goes unused.
    if (target.pixels && font.is_coloured())
        pix_blit_mask(colours_in_format(*font.glyphs, target.pixels.format), glyph.bits,
                      target.pixels, area);
    else if (target.pixels)
        pix_template(glyph.bits, target.pixels, area, colour);
    // The bits are ORed in, so a glyph that overlaps its neighbour does not wipe out what that one
    // has set.
    if (target.mask)
        pix_combine_masks(glyph.bits, target.mask, area, MASKOR);
}

} // namespace

// With a prefix, measuring resumes where the last call left off. After "ab" the prefix holds "a",
// and measuring "abc" starts again at 'b', now kerned against 'c'. The new text must begin with
// the characters already summed, under the same font and flags, and must not be shorter than the
// prefix.
vqGlyphExtent font_measure_text(const vqFont& font, std::string_view text, uint32_t flags,
                                vqMeasuredPrefix* prefix) {
    vqMeasuredPrefix sum = prefix ? *prefix : vqMeasuredPrefix{};
    while (sum.length < text.size()) {
        // The last character stays out of the prefix: its kerning depends on what follows.
        if (prefix)
            *prefix = sum;
        measure_glyph(font, glyph_at(font, text, sum.length, flags), sum);
    }
    return font.glyphs ? bitmap_extent(font, sum) : outline_extent(sum);
}

// Returns the union of the areas drawn, clipped to the target; it stays empty if nothing was
// visible.
vqRect font_render_text(const vqFont& font, vqPictureView target, vqPoint pen,
                        std::string_view text, uint32_t flags, uint32_t colour) {
    const vqRect bounds = target.bounds();
    // The pen marks the top of the line, while glyphs are placed from the baseline. The sums are
    // 64 bits wide, so long text cannot overflow them.
    const int64_t baseline = int64_t{pen.y} + font.baseline;
    int64_t x = pen.x;
    vqRect drawn;
    for (size_t index = 0; index < text.size(); ++index) {
        const Glyph glyph = glyph_at(font, text, index, flags);
        const vqPoint to = {bounded(x + glyph.ink.x), bounded(baseline + glyph.ink.y)};
        const vqBlitArea area =
            vqBlitArea{{glyph.column, 0}, to, glyph.ink.size()}.clipped_to_target(bounds);
        if (glyph.has_ink && !area.empty()) {
            draw_glyph(font, glyph, target, area, colour);
            drawn = rect_unite(drawn, area.target());
        }
        // The pen also advances past glyphs that were clipped away or have no ink, or else the
        // following ones would shift.
        x += glyph.advance;
    }
    return drawn;
}
