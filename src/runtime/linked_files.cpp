/*
 * Looks a name up among the applet's linked files and, on a match, writes the byte range and the
 * applet's file into a chunk name. rt_chunk_display_name goes the other way and gets the readable
 * part back for messages.
 */
#include "runtime/linked_files.h"

#include "base/text.h"
#include "platform/dos.h"
#include "platform/file.h"
#include "runtime/applet_config.h"

namespace {

std::string_view without_font_suffix(std::string_view name) {
    constexpr std::string_view SUFFIX = ".font";
    // The suffix is optional in a script, so "Sans.font" and "Sans" find the same linked font.
    name.remove_suffix(text_ends_with_nocase(name, SUFFIX) ? SUFFIX.size() : 0);
    return name;
}

} // namespace

std::string rt_resolve_linked_file(std::string_view name, vqLinkKind kind) {
    const bool want_font = kind == vqLinkKind::Font;
    const std::string_view wanted = want_font ? without_font_suffix(name) : name;

    const vqAppletConfig& applet = rt_get_applet();
    for (const vqLinkedFile& file : applet.linked_files) {
        std::string_view linked = file.name;
        const bool is_font = text_starts_with_nocase(linked, LINKED_FONT_PREFIX);
        linked.remove_prefix(is_font ? LINKED_FONT_PREFIX.size() : 0);
        // The kinds must agree too, so a font never answers for a file of the same name.
        if (is_font == want_font && text_equal_nocase(linked, wanted))
            return rt_applet_data_path(linked, file.offset, file.size);
    }
    // The name goes back as it was given, with any font suffix.
    return std::string(name);
}

std::string rt_applet_chunk_path(std::string_view name, uint64_t offset, uint64_t length,
                                 std::string_view file) {
    std::string path(CHUNK_NAME_PREFIX);
    path += std::to_string(offset) + ':' + std::to_string(length) + '*';
    return path.append(dos_file_part(name)).append("/").append(file);
}

std::string rt_applet_data_path(std::string_view name, uint32_t offset, uint32_t length) {
    const vqAppletConfig& applet = rt_get_applet();
    // Widened before the addition, so the sum cannot wrap at 32 bits. With data_offset 4096, an
    // offset of 100 and a length of 20, the name begins ":::chunk4196:20*".
    return rt_applet_chunk_path(name, uint64_t{applet.data_offset} + offset, length,
                                applet.data_file);
}

std::string_view rt_chunk_display_name(std::string_view name) {
    const size_t star = name.find('*');
    if (!name.starts_with(CHUNK_NAME_PREFIX) || star == name.npos)
        return name;
    name.remove_prefix(star + 1);
    // The first slash ends the name; the path of the applet's file behind it can hold more of
    // them.
    return name.substr(0, name.find('/'));
}
