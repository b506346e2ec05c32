// Fonts: what text is measured with and drawn in.
//
// A font is one typeface at one pixel size. Its glyphs are bitmaps, plain or coloured, or outlines
// that are rasterised on demand. Every font that has been opened stays in a cache until the player
// ends, so a pointer to one is always good. Text is Latin-1, and one line at a time here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "display/bitmap/picture.h"
#include "image/draw/form.h"
#include "image/transform.h"
#include "runtime/attributes.h"

// The numbers are the scripts'.
enum vqTextFlag : uint32_t {
    TEXT_NORMAL = FORM_NORMAL,
    TEXT_BOLD = 2,
    TEXT_ITALIC = 4,
    TEXT_UNDERLINED = 8,
    TEXT_ANTIALIAS = FORM_ANTIALIAS,
    TEXT_SHADOW = FORM_SHADOW,
    TEXT_EDGE = FORM_EDGE,
};

// Two names that a script can count on, and its constants for them.
constexpr char BUILTIN_FONT_NAME[] = "topaz";
constexpr char TRUETYPE_FONT_NAME[] = "Vera Sans";
constexpr char BITMAP_DEFAULT[] = ":::default_bitmap";
constexpr char TRUETYPE_DEFAULT[] = ":::default_truetype";

struct vqBitmapGlyphs;
class vqOutlineFont;

struct vqFont {
    std::string name;     // what scripts are told
    std::string key_name; // what font_open_cached finds it by, at this size or another
    int32_t size = 0;
    int32_t height = 0;            // of a line, at the current scale
    int32_t baseline = 0;          // rows from the top of a line
    int32_t unscaled_baseline = 0; // of an outline font
    bool system_font = false;      // plain bitmaps from a file on disk

    // One of the two.
    std::shared_ptr<vqBitmapGlyphs> glyphs;
    std::shared_ptr<vqOutlineFont> outline;

    // Such a font can also be anti-aliased, and slants and emboldens its glyphs by itself.
    bool is_scalable() const { return outline != nullptr; }
    bool is_coloured() const;
};

// Opening (open.cpp, cache.cpp).

// Looks among the applet's linked fonts (by a ":::chunk" name), the font files and the installed
// fonts. Never gives a substitute.
vqResult<vqFont> font_open(std::string_view name, int32_t size);

// The shared font of this name and size. The name may be one of the two defaults or end in ".font".
vqResult<vqFont*> font_open_cached(std::string_view name, int32_t size);

// The font of 8 x 8 pixels that needs no file.
vqFont& font_builtin();

void font_close_all();

// What GetAttribute says of a font, or ERR_UNKNOWN_ATTRIBUTE.
int font_attribute(vqState* L, const vqFont& font, vqAttribute attribute);

// Measuring and drawing (glyphs.cpp).

// Relative to the pen at the left end of the baseline.
struct vqGlyphExtent {
    int32_t width = 0; // how far the pen travels
    int32_t min_x = 0;
    int32_t min_y = 0;
    int32_t max_x = 0;
    int32_t max_y = 0;
};

// Lets a text that only grows be measured again without going over its beginning.
struct vqMeasuredPrefix {
    static constexpr int64_t NO_INK = 10000;

    size_t length = 0;
    int64_t pen = 0;
    int64_t least_x = NO_INK;
    int64_t least_y = NO_INK;
    int64_t most_x = 0;
    int64_t most_y = 0;
};

vqGlyphExtent font_measure_text(const vqFont& font, std::string_view text, uint32_t flags,
                                vqMeasuredPrefix* prefix = nullptr);

// Draws with the top of the line at `pen` into whichever parts the target has: the glyphs' colours
// into its pixels, their shapes into its mask, and their anti-aliased coverage into its alpha
// plane. Returns the box of what was drawn.
vqRect font_render_text(const vqFont& font, vqPictureView target, vqPoint pen,
                        std::string_view text, uint32_t flags, uint32_t colour = 0);

// Does nothing unless the font is scalable. Throws std::bad_alloc for a size beyond all reason.
void font_set_scale(vqFont& font, vqScale scale);
