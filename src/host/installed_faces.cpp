/*
 * Finds an installed outline font by its family, full or PostScript name and gives its file and
 * the face's index in it. The font library is opened at run time by the first search, and the
 * configuration loaded then serves later ones. Without a configuration a search finds nothing.
 */
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <tuple>

#include "base/text.h"
#include "host/shared_library.h"
#include "host/typeface.h"

namespace {

struct Fontconfig {
    void* library = host_open_library("libfontconfig.so.1");
    bool complete = true;
    VQ_IMPORT(FcInitLoadConfigAndFonts);
    VQ_IMPORT(FcConfigDestroy);
    VQ_IMPORT(FcConfigGetFonts);
    VQ_IMPORT(FcPatternGetString);
    VQ_IMPORT(FcPatternGetInteger);
    VQ_IMPORT(FcPatternGetBool);
    // Declared last because members are initialised in order, and this one needs `complete` and an
    // imported function. A search therefore has only `config` to test.
    FcConfig* config = complete ? FcInitLoadConfigAndFonts() : nullptr;

    ~Fontconfig() {
        if (config)
            FcConfigDestroy(config);
    }
};

const Fontconfig& fontconfig() {
    static const Fontconfig functions;
    return functions;
}

const char* text_field(const FcPattern* face, const char* field, int index = 0) {
    FcChar8* text = nullptr;
    // The result can be ignored: `text` stays null when the face has no such value, which also
    // ends the loop in is_called.
    fontconfig().FcPatternGetString(face, field, index, &text);
    return reinterpret_cast<const char*>(text);
}

int number_field(const FcPattern* face, const char* field, int fallback) {
    fontconfig().FcPatternGetInteger(face, field, 0, &fallback);
    return fallback;
}

bool has_outlines(const FcPattern* face) {
    FcBool outlines = FcFalse;
    fontconfig().FcPatternGetBool(face, FC_OUTLINE, 0, &outlines);
    return outlines && text_field(face, FC_FILE);
}

// A face can have a name in each of several languages.
bool is_called(const FcPattern* face, const char* field, std::string_view name) {
    for (int index = 0; const char* text = text_field(face, field, index); ++index)
        if (text_equal_nocase(text, name))
            return true;
    return false;
}

// The least is the plainest.
auto plainness(const FcPattern* face) {
    // Compared from left to right, so an upright bold face beats an italic regular one. Regular
    // weight is 80, so bold at 200 counts as 120. The file's path settles ties.
    return std::tuple{number_field(face, FC_SLANT, FC_SLANT_ROMAN),
                      std::abs(number_field(face, FC_WIDTH, FC_WIDTH_NORMAL) - FC_WIDTH_NORMAL),
                      std::abs(number_field(face, FC_WEIGHT, 0) - FC_WEIGHT_REGULAR),
                      std::string_view(text_field(face, FC_FILE))};
}

} // namespace

std::optional<vqInstalledFace> host_find_typeface(const std::string& utf8_name) {
    const Fontconfig& fc = fontconfig();
    const FcFontSet* faces = fc.config ? fc.FcConfigGetFonts(fc.config, FcSetSystem) : nullptr;
    if (!faces)
        return std::nullopt;

    const FcPattern* best = nullptr;
    for (const FcPattern* face : std::span(faces->fonts, faces->nfont)) {
        const bool named = is_called(face, FC_FAMILY, utf8_name) ||
                           is_called(face, FC_FULLNAME, utf8_name) ||
                           is_called(face, FC_POSTSCRIPT_NAME, utf8_name);
        // has_outlines goes before plainness, which makes a string_view of the file's path and
        // must not get null.
        if (named && has_outlines(face) && (!best || plainness(face) < plainness(best)))
            best = face;
    }
    if (!best)
        return std::nullopt;
    return vqInstalledFace{text_field(best, FC_FILE), number_field(best, FC_INDEX, 0)};
}
