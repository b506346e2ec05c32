// Outline typefaces: finding the installed ones (fontconfig) and rasterising glyphs (FreeType).
//
// Sizes are those of a whole line, from the face's ascender to its descender, so that accents and
// tails fit a line of the size that was asked for.
//
// A typeface is a face at a size of its own. The typefaces of one font file, however many sizes
// are asked for, share one copy of its bytes and one face, and each renders at a hinted size of
// its own, so that rendering in one size never changes the glyphs of another. What FreeType keeps
// for a size (its scaled metrics and, for TrueType, the state of the hinting program) is held only
// by the typefaces that rendered most recently, LIVE_SIZES of them at most; another makes it again
// when it next renders, and renders as before, so that a font opened in every size costs little
// more than its glyphs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/bytes.h"
#include "base/geometry.h"

struct vqInstalledFace {
    std::string path;
    int32_t index = 0; // among the faces of the file
};

// By its full or PostScript name, or the plainest member of the family of that name. Case does not
// count, and there is no nearest match.
std::optional<vqInstalledFace> host_find_typeface(const std::string& utf8_name);

struct vqGlyphRequest {
    uint8_t character = 0; // Latin-1
    double width = 0;      // in pixels; the same as the height, unless the face is to be stretched
    double height = 0;
    bool bold = false;
    bool italic = false;
    bool antialiased = false;
};

struct vqHostGlyph {
    vqRect ink; // from the pen on the baseline
    int32_t advance = 0;
    int32_t pitch = 0;
    vqBytes rows; // a byte of coverage a pixel or, unless anti-aliased, a bit
};

class vqTypeface {
public:
    // TrueType, OpenType and the like. Nothing for a file that has no outlines. A file with the
    // same bytes as one that is open already is that one, and its copy is let go.
    static std::optional<vqTypeface> open(vqBytes file, int32_t index = 0);

    // Nothing for a character that the face lacks.
    std::optional<vqHostGlyph> render(const vqGlyphRequest& request);

    // How much further apart than their advance the two stand, as a fraction of the size.
    double kerning(uint8_t left, uint8_t right) const;

    // More than a script uses in turn, and a few kilobytes each.
    static constexpr size_t LIVE_SIZES = 64;

    // How many typefaces hold their size's FreeType state, for tests.
    static size_t live_sizes();

private:
    struct Face;
    struct Size;
    std::shared_ptr<Size> size_; // which holds its face
};
