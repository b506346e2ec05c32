#include "host/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <cerrno>
#include <new>

#include "base/scope.h"
#include "host/shared_library.h"

namespace {

// FreeType carries on without some of what it cannot allocate, and then only errno tells. Memory
// that ran out is thrown as std::bad_alloc.
template <typename Call>
FT_Error checked(const Call& call) {
    errno = 0;
    const FT_Error error = call();
    if (error == FT_Err_Out_Of_Memory || errno == ENOMEM)
        throw std::bad_alloc();
    return error;
}

// Memory that runs out on the way leaves it to be made again at the next call.
struct FreeType {
    void* library = host_open_library("libfreetype.so.6");
    bool complete = true;
    VQ_IMPORT(FT_Init_FreeType);
    VQ_IMPORT(FT_Done_FreeType);
    VQ_IMPORT(FT_New_Memory_Face);
    VQ_IMPORT(FT_Done_Face);
    VQ_IMPORT(FT_New_Size);
    VQ_IMPORT(FT_Done_Size);
    VQ_IMPORT(FT_Activate_Size);
    VQ_IMPORT(FT_Set_Charmap);
    VQ_IMPORT(FT_Set_Char_Size);
    VQ_IMPORT(FT_Get_Char_Index);
    VQ_IMPORT(FT_Get_Kerning);
    VQ_IMPORT(FT_Load_Glyph);
    VQ_IMPORT(FT_Render_Glyph);
    VQ_IMPORT(FT_Outline_EmboldenXY);
    VQ_IMPORT(FT_Outline_Transform);
    VQ_IMPORT(FT_Outline_Get_CBox);
    FT_Library engine = nullptr;

    FreeType() {
        errno = 0;
        complete = complete && FT_Init_FreeType(&engine) == 0;
        if (errno == ENOMEM) { // a driver that could not be added is left out
            if (complete)
                FT_Done_FreeType(engine);
            throw std::bad_alloc();
        }
    }
};

const FreeType& freetype() {
    static const FreeType functions;
    return functions;
}

constexpr int32_t SUBPIXELS = 64; // FreeType counts in these
constexpr double FIXED_ONE = 0x10000;

// Fractions of the size, and the tangent of 15 degrees.
constexpr double EMBOLDEN_X = 0xE75 / FIXED_ONE;
constexpr double EMBOLDEN_Y = 0x99E / FIXED_ONE;
constexpr double SLANT = double{0x424E} / 0xF747;

// No sound glyph is more than this many lines wide or high.
constexpr int32_t MAX_GLYPH_LINES = 4;

constexpr FT_ULong SYMBOL_PAGE = 0xF000;

FT_Pos subpixels(double pixels) { return rt_round_to_int(pixels * SUBPIXELS); }

void apply_style(FT_GlyphSlotRec& slot, const vqGlyphRequest& request) {
    if (request.bold) {
        const FT_Pos wider = subpixels(request.width * EMBOLDEN_X);
        freetype().FT_Outline_EmboldenXY(&slot.outline, wider,
                                         subpixels(request.height * EMBOLDEN_Y));
        slot.advance.x += wider;
    }
    if (request.italic) {
        const FT_Fixed one = to_int32(FIXED_ONE);
        const FT_Matrix shear{one, to_int32(SLANT * request.width / request.height * one), 0, one};
        freetype().FT_Outline_Transform(&slot.outline, &shear);
    }
}

bool is_of_sound_size(const FT_Outline& outline, const vqGlyphRequest& request) {
    FT_BBox box;
    freetype().FT_Outline_Get_CBox(&outline, &box);
    return box.xMax - box.xMin <= subpixels((request.width + 1) * MAX_GLYPH_LINES) &&
           box.yMax - box.yMin <= subpixels((request.height + 1) * MAX_GLYPH_LINES);
}

vqHostGlyph copy_glyph(const FT_GlyphSlotRec& slot) {
    const FT_Bitmap& bitmap = slot.bitmap;
    vqHostGlyph glyph{.ink = {slot.bitmap_left, -slot.bitmap_top, saturate_to_int32(bitmap.width),
                              saturate_to_int32(bitmap.rows)},
                      .advance = saturate_to_int32((slot.advance.x + SUBPIXELS / 2) / SUBPIXELS),
                      .pitch = bitmap.pitch};
    if (bitmap.buffer && bitmap.pitch > 0)
        glyph.rows.assign(bitmap.buffer, bitmap.buffer + size_t{bitmap.rows} * bitmap.pitch);
    else
        glyph.ink = {};
    return glyph;
}

} // namespace

struct vqTypeface::Face {
    std::shared_ptr<const vqBytes> file; // a collection's faces share it too
    int32_t index = 0;
    FT_Face face = nullptr;

    // The one of these bytes and this index that is open, or a new one. Null for bytes that hold
    // no outlines.
    static std::shared_ptr<Face> open(vqBytes file, int32_t index);

    ~Face() {
        if (face)
            freetype().FT_Done_Face(face);
    }

    // In the font's units.
    double line_height() const {
        return std::max<int32_t>(face->ascender - face->descender, face->units_per_EM);
    }

    FT_UInt index_of(uint8_t character) const {
        const bool symbols = face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
        return freetype().FT_Get_Char_Index(face, symbols ? SYMBOL_PAGE + character : character);
    }
};

// A size's FreeType state, while it is among the LIVE_SIZES most recently used, which stand in a
// list of their own. The list is of plain pointers, so that it has nothing to destroy at exit.
struct vqTypeface::Size {
    std::shared_ptr<Face> face;
    FT_Size size = nullptr;
    std::pair<FT_Pos, FT_Pos> em_size; // setting it runs the font's hinting program
    Size* newer = nullptr;
    Size* older = nullptr;

    inline static Size* newest = nullptr;
    inline static Size* oldest = nullptr;
    inline static size_t live = 0;

    ~Size() { let_go(); }

    // Makes this the most recently used, with its FreeType state made when it had none.
    bool hold() {
        if (size) {
            if (newest != this) {
                unlink();
                link();
            }
            return true;
        }
        if (live == LIVE_SIZES)
            oldest->let_go();
        FT_Size made = nullptr;
        // FreeType may report memory that ran out after it made the size.
        const vqScopeExit keep([&] {
            if (made) {
                size = made;
                link();
            }
        });
        return checked([&] { return freetype().FT_New_Size(face->face, &made); }) == 0;
    }

    void let_go() {
        if (!size)
            return;
        unlink();
        freetype().FT_Done_Size(size);
        size = nullptr;
        em_size = {};
    }

    // Makes this the size that the face renders in, as wide and as high as that.
    bool activate(double width, double height) {
        const FreeType& ft = freetype();
        if (!hold())
            return false;
        ft.FT_Activate_Size(size);
        const double em = face->face->units_per_EM / face->line_height();
        const std::pair pixels{subpixels(std::max(width * em, 1.0)),
                               subpixels(std::max(height * em, 1.0))};
        if (pixels != em_size) {
            const bool set =
                checked([&] {
                    return ft.FT_Set_Char_Size(face->face, pixels.first, pixels.second, 0, 0);
                }) == 0;
            em_size = set ? pixels : decltype(em_size){};
        }
        return pixels == em_size;
    }

private:
    void link() {
        older = newest;
        (newest ? newest->newer : oldest) = this;
        newest = this;
        ++live;
    }

    void unlink() {
        (newer ? newer->older : newest) = older;
        (older ? older->newer : oldest) = newer;
        newer = older = nullptr;
        --live;
    }
};

std::shared_ptr<vqTypeface::Face> vqTypeface::Face::open(vqBytes file, int32_t index) {
    // Those that a typeface still holds.
    static std::vector<std::weak_ptr<Face>> faces;
    std::erase_if(faces, [](const std::weak_ptr<Face>& face) { return face.expired(); });
    std::shared_ptr<const vqBytes> bytes;
    for (const std::weak_ptr<Face>& open : faces)
        if (std::shared_ptr<Face> same = open.lock(); same && *same->file == file) {
            if (same->index == index)
                return same;
            bytes = same->file;
        }

    const FreeType& ft = freetype();
    if (!ft.complete)
        return nullptr;
    auto face = std::make_shared<Face>();
    face->file = bytes ? std::move(bytes) : std::make_shared<const vqBytes>(std::move(file));
    face->index = index;
    if (checked([&] {
            return ft.FT_New_Memory_Face(ft.engine, face->file->data(), face->file->size(), index,
                                         &face->face);
        }) != 0 ||
        !FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0)
        return nullptr;
    if (!face->face->charmap && face->face->num_charmaps > 0)
        ft.FT_Set_Charmap(face->face, face->face->charmaps[0]);
    faces.push_back(face);
    return face;
}

std::optional<vqTypeface> vqTypeface::open(vqBytes file, int32_t index) {
    std::shared_ptr<Face> face = Face::open(std::move(file), index);
    if (!face)
        return std::nullopt;
    vqTypeface typeface;
    typeface.size_ = std::make_shared<Size>();
    Size& size = *typeface.size_;
    size.face = std::move(face);
    if (!size.hold())
        return std::nullopt;
    return typeface;
}

std::optional<vqHostGlyph> vqTypeface::render(const vqGlyphRequest& request) {
    const FreeType& ft = freetype();
    const FT_Face face = size_->face->face;
    const FT_UInt index = size_->face->index_of(request.character);
    const FT_Int32 hinting = request.antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
    if (index == 0 || !size_->activate(request.width, request.height) ||
        checked([&] { return ft.FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | hinting); }) != 0)
        return std::nullopt;

    FT_GlyphSlotRec& slot = *face->glyph;
    if (slot.format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    apply_style(slot, request);
    const FT_Render_Mode mode = request.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    if (!is_of_sound_size(slot.outline, request) ||
        checked([&] { return ft.FT_Render_Glyph(&slot, mode); }) != 0)
        return std::nullopt;
    return copy_glyph(slot);
}

double vqTypeface::kerning(uint8_t left, uint8_t right) const {
    const Face& face = *size_->face;
    FT_Vector distance{};
    freetype().FT_Get_Kerning(face.face, face.index_of(left), face.index_of(right),
                              FT_KERNING_UNSCALED, &distance);
    return distance.x / face.line_height();
}

size_t vqTypeface::live_sizes() { return Size::live; }
