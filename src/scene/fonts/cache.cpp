// The fonts that are open, and what scripts are told of them.
#include <map>

#include "base/text.h"
#include "platform/dos.h"
#include "platform/file.h"
#include "runtime/results.h"
#include "scene/fonts/font.h"
#include "scene/fonts/font_files.h"
#include "scene/fonts/outline_font.h"

namespace {

// By the name in lower case and the size.
std::map<std::pair<std::string, int32_t>, vqFont> fonts;

// The two defaults are compared first because they begin with ":::" just as chunk names do. The
// result may be a view into the argument, so it lasts no longer than the caller's string.
vqResult<std::string_view> name_to_look_up(std::string_view name) {
    if (name == BITMAP_DEFAULT)
        return BUILTIN_FONT_NAME;
    if (name == TRUETYPE_DEFAULT)
        return TRUETYPE_FONT_NAME;
    if (name.starts_with(CHUNK_NAME_PREFIX))
        return name;
    if (dos_file_part(name) != name)
        return ERR_FONT_IS_FILE;
    // Removes nothing when the suffix is missing, so "topaz.font" and "topaz" lead to the same
    // entry.
    name.remove_suffix(text_ends_with_nocase(name, FONT_SUFFIX) ? FONT_SUFFIX.size() : 0);
    return name;
}

} // namespace

vqResult<vqFont*> font_open_cached(std::string_view name, int32_t size) {
    name = VQ_TRY(name_to_look_up(name));
    const std::pair key{rt_str_lower(name), size};
    auto entry = fonts.find(key);
    if (entry == fonts.end()) {
        // A failure is returned before anything is stored, so the next call with this name tries
        // again.
        vqFont font = VQ_TRY(font_open(name, size));
        font.key_name = name;
        // A std::map does not move its entries when others are added, so the pointer returned
        // below stays good until font_close_all.
        entry = fonts.emplace(key, std::move(font)).first;
    }
    return &entry->second;
}

// Ends the life of each font that font_open_cached has handed out.
void font_close_all() {
    fonts.clear();
    outline_font_drop_glyphs();
}

int font_attribute(vqState* L, const vqFont& font, vqAttribute attribute) {
    switch (attribute) {
    case ATTRFONTASCENDER:
        return rt_return_number(L, font.baseline);
    case ATTRFONTDESCENDER:
        // The rows below the baseline: a height of 10 with a baseline of 8 gives 2.
        return rt_return_number(L, font.height - font.baseline);
    case ATTRFONTNAME:
        return rt_return_string(L, font.name);
    case ATTRFONTSIZE:
        return rt_return_number(L, font.size);
    case ATTRFONTSCALABLE:
    case ATTRFONTAA:
        return rt_return_number(L, font.is_scalable());
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}
