#include "host/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cerrno>
#include <new>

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
    vqBytes file;
    FT_Face face = nullptr;
    std::pair<FT_Pos, FT_Pos> em_size; // setting it runs the font's hinting program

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

    bool set_size(double width, double height) {
        const double em = face->units_per_EM / line_height();
        const std::pair size{subpixels(std::max(width * em, 1.0)),
                             subpixels(std::max(height * em, 1.0))};
        if (size != em_size) {
            const bool set =
                checked([&] {
                    return freetype().FT_Set_Char_Size(face, size.first, size.second, 0, 0);
                }) == 0;
            em_size = set ? size : decltype(em_size){};
        }
        return size == em_size;
    }
};

std::optional<vqTypeface> vqTypeface::open(vqBytes file, int32_t index) {
    const FreeType& ft = freetype();
    vqTypeface typeface;
    typeface.face_ = std::make_shared<Face>();
    const vqBytes& bytes = typeface.face_->file = std::move(file);
    FT_Face& face = typeface.face_->face;
    if (!ft.complete ||
        checked([&] {
            return ft.FT_New_Memory_Face(ft.engine, bytes.data(), bytes.size(), index, &face);
        }) != 0 ||
        !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return std::nullopt;
    if (!face->charmap && face->num_charmaps > 0)
        ft.FT_Set_Charmap(face, face->charmaps[0]);
    return typeface;
}

std::optional<vqHostGlyph> vqTypeface::render(const vqGlyphRequest& request) {
    const FreeType& ft = freetype();
    const FT_UInt index = face_->index_of(request.character);
    const FT_Int32 hinting = request.antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
    if (index == 0 || !face_->set_size(request.width, request.height) ||
        checked(
            [&] { return ft.FT_Load_Glyph(face_->face, index, FT_LOAD_NO_BITMAP | hinting); }) != 0)
        return std::nullopt;

    FT_GlyphSlotRec& slot = *face_->face->glyph;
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
    FT_Vector distance{};
    freetype().FT_Get_Kerning(face_->face, face_->index_of(left), face_->index_of(right),
                              FT_KERNING_UNSCALED, &distance);
    return distance.x / face_->line_height();
}
