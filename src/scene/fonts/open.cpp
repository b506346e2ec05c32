// From a name and a size to a font: linked into the applet, described by files, or installed.
#include <charconv>

#include "base/text.h"
#include "platform/dos.h"
#include "platform/file.h"
#include "platform/messages.h"
#include "runtime/applet_config.h"
#include "runtime/linked_files.h"
#include "scene/fonts/bitmap_font.h"
#include "scene/fonts/font_files.h"
#include "scene/fonts/outline_font.h"

namespace {

// The one engine there is. A file's word for it never decides what code is loaded.
constexpr std::string_view OUTLINE_ENGINE = "freetype2";

// An entry of a linked font names its size file by a range that counts from the applet's start.
std::string size_file_name(std::string_view contents_name, std::string_view entry) {
    // Outside an applet, the entry is a path relative to the directory of the contents file.
    if (!entry.starts_with(CHUNK_NAME_PREFIX))
        return dos_add_part(dos_path_part(contents_name), entry);
    entry.remove_prefix(CHUNK_NAME_PREFIX.size());
    uint32_t offset = 0;
    // `rest` starts at the first character that is not a digit. Without any digits the offset
    // stays 0 and the entry is kept whole.
    const char* rest = std::from_chars(entry.begin(), entry.end(), offset).ptr;
    // An offset of 100 in an applet whose data starts at 5000 becomes 5100. The sum is made in 64
    // bits so that it cannot wrap. What follows the first slash of the contents name is appended;
    // without a slash, find gives npos, npos + 1 is 0, and the whole name is.
    return std::string(CHUNK_NAME_PREFIX)
        .append(std::to_string(uint64_t{offset} + rt_get_applet().data_offset))
        .append(rest, entry.end())
        .append(contents_name.substr(contents_name.find('/') + 1));
}

// Takes two steps: the contents list the sizes, and the entry for this size names the file with
// the glyphs. A missing entry, an unreadable file and a failed parse all end in nothing.
std::optional<vqFont> font_load_bitmap(std::string_view contents_name, vqByteView contents,
                                       int32_t size) {
    const std::optional<std::string> entry = font_find_size_entry(contents, size);
    if (!entry)
        return std::nullopt;
    const vqResult<vqBytes> file = file_read_all(size_file_name(contents_name, *entry));
    std::optional<vqBitmapGlyphs> glyphs = file ? bitmap_font_parse(*file) : std::nullopt;
    if (!glyphs)
        return std::nullopt;
    return bitmap_font_make(rt_chunk_display_name(contents_name), size, std::move(*glyphs));
}

// `size` is the height of the line and `point_height` the one at which the glyphs are rendered;
// the two differ for described fonts. `index` picks a face from a file that holds several.
std::optional<vqFont> load_outlines(std::string_view name, int32_t size, vqBytes file,
                                    int64_t point_height, int32_t index = 0) {
    std::optional<vqTypeface> face = vqTypeface::open(std::move(file), index);
    return face ? outline_font_make(name, size, std::move(*face), point_height) : std::nullopt;
}

// The chunk itself says which kind of font it holds. There is no separate description, so an
// outline is rendered at the line's own height.
std::optional<vqFont> open_linked(std::string_view name, int32_t size) {
    const vqResult<vqBytes> chunk = file_read_all(name);
    const std::optional<vqLinkedFont> linked = chunk ? font_parse_chunk(*chunk) : std::nullopt;
    if (!linked)
        return std::nullopt;
    if (!linked->is_outline)
        return font_load_bitmap(name, linked->data, size);
    // The data is copied into bytes that the typeface can take over, since `chunk` ends with this
    // function.
    return load_outlines(rt_chunk_display_name(name), size,
                         {linked->data.begin(), linked->data.end()}, size);
}

// The full path is kept beside the bytes because the files with the sizes, or the outline's
// description, are looked up from it.
struct ContentsFile {
    std::string name;
    vqBytes bytes;
};

// The suffix is added unless the name has it in any case. The places are tried in order, and the
// first file that can be read wins.
std::optional<ContentsFile> font_find_file(std::string_view name) {
    std::string file(name);
    if (!text_ends_with_nocase(file, FONT_SUFFIX))
        file += FONT_SUFFIX;
    for (const char* directory : {"", "Fonts/", "Fonts:"})
        if (vqResult<vqBytes> bytes = file_read_all(directory + file))
            return ContentsFile{file_full_path(directory + file), *std::move(bytes)};
    return std::nullopt;
}

std::optional<vqFont> open_described_outlines(std::string_view name, int32_t size,
                                              std::string_view contents_name) {
    // Relies on the name ending in the suffix, which font_find_file has added where it was
    // lacking.
    contents_name.remove_suffix(FONT_SUFFIX.size());
    const vqResult<vqBytes> description = file_read_all(std::string(contents_name) + ".otag");
    const std::optional<vqOutlineTags> tags =
        description ? font_parse_outline_tags(*description) : std::nullopt;
    if (!tags || tags->engine != OUTLINE_ENGINE)
        return std::nullopt;
    vqResult<vqBytes> file = file_read_all(tags->font_file);
    if (!file)
        return std::nullopt;
    // The description relates the line's height to the point height: size 40 with height 900 and
    // em 1000 gives 36. The product is taken in 64 bits before the division.
    return load_outlines(name, size, *std::move(file), int64_t{size} * tags->height / tags->em);
}

std::optional<vqFont> open_from_files(std::string_view name, int32_t size,
                                      const ContentsFile& contents) {
    // The first two bytes tell an outline's contents from a list of bitmap sizes.
    if (vqByteReader(contents.bytes).be16() == FONT_CONTENTS_OUTLINE)
        return open_described_outlines(name, size, contents.name);
    std::optional<vqFont> font = font_load_bitmap(contents.name, contents.bytes, size);
    // A coloured font is handed back unchanged, whatever its height turned out to be.
    if (!font || font->is_coloured())
        return font;
    // Other bitmap fonts must have exactly the height asked for. They then go by the requested
    // name instead of the one derived from the path, and the system_font flag changes how
    // bitmap_extent reports max_y.
    if (font->height != size)
        return std::nullopt;
    font->name = name;
    font->system_font = true;
    return font;
}

// The generic name stands for a short list of families, tried in order. If none is installed, it
// is looked up like any other name, converted from Latin-1 to UTF-8.
std::optional<vqInstalledFace> find_installed(std::string_view name) {
    if (text_equal_nocase(name, TRUETYPE_FONT_NAME))
        for (const char* family : {"Bitstream Vera Sans", "DejaVu Sans"})
            if (std::optional<vqInstalledFace> face = host_find_typeface(family))
                return face;
    return host_find_typeface(latin1_to_utf8(name));
}

std::optional<vqFont> open_installed(std::string_view name, int32_t size) {
    const std::optional<vqInstalledFace> face = find_installed(name);
    if (!face)
        return std::nullopt;
    vqResult<vqFileHandle> file = file_open_host_path(face->path, vqFileMode::Read);
    if (!file)
        return std::nullopt;
    return load_outlines(name, size, file_read_bytes(*file), size, face->index);
}

// The order matters. The built-in font answers at its own size alone; at another size its name
// goes through the search below. A chunk name never falls back on files, and a contents file that
// is found but cannot be used does not lead on to the installed fonts.
std::optional<vqFont> find_font(std::string_view name, int32_t size) {
    if (text_equal_nocase(name, BUILTIN_FONT_NAME) && size == font_builtin().size)
        return font_builtin();
    if (name.starts_with(CHUNK_NAME_PREFIX))
        return open_linked(name, size);
    if (const std::optional<ContentsFile> contents = font_find_file(name))
        return open_from_files(name, size, *contents);
    return open_installed(name, size);
}

} // namespace

// The steps above report failure as nothing, without a cause, so they all end in this one error
// with the name and size filled in.
vqResult<vqFont> font_open(std::string_view name, int32_t size) {
    if (std::optional<vqFont> font = find_font(name, size))
        return std::move(*font);
    return error_with_text(ERR_FONT_ENGINE,
                           message_fill(plat_error_text(MSG_CANNOT_OPEN_FONT),
                                        {rt_chunk_display_name(name), std::to_string(size)}));
}
