/*
 * Reads the lists, tags and linked chunks that describe fonts, without opening any file itself.
 * Each parser runs a vqByteReader over the bytes it is given and returns an empty optional when
 * they do not fit the format. font_find_size_entry relies on font_read_entry_count to leave the
 * reader at the first entry.
 */
#include "scene/fonts/font_files.h"

#include "base/text.h"

namespace {

enum OutlineTag : uint32_t {
    TAG_END = 0,
    OT_FileIdent = 0x80001001,
    OT_YSizeFactor = 0x80001011,
    OT_Engine = 0x80009002,
    OT_Spec1_FontFile = 0x80009101,
};

// The value of such a tag is an offset in the file.
constexpr uint32_t TAG_INDIRECT = 0x8000;

// The offset must lie within the file, as subspan does not check it. A string that runs to the end
// of the file without a NUL gives nothing.
std::optional<std::string> string_at(vqByteView file, uint32_t offset) {
    const std::string_view rest = text_of(file.subspan(offset));
    const size_t length = rest.find('\0');
    return length == rest.npos ? std::nullopt : std::optional<std::string>(rest.substr(0, length));
}

} // namespace

std::optional<int32_t> font_read_entry_count(vqByteReader& contents) {
    const uint16_t kind = contents.be16();
    if (kind != FONT_CONTENTS_PLAIN && kind != FONT_CONTENTS_TAGGED)
        return std::nullopt;
    // The count is signed, so 0xFFFF is read as -1 and the loop in font_find_size_entry does not
    // run.
    return static_cast<int16_t>(contents.be16());
}

std::optional<std::string> font_find_size_entry(vqByteView contents, int32_t size) {
    vqByteReader reader(contents);
    for (int32_t count = font_read_entry_count(reader).value_or(0); count > 0; --count) {
        // Each entry gets a reader of its own, so the next one starts 260 bytes on although the
        // last bytes of this one are left unread.
        vqByteReader entry(reader.take(FONT_ENTRY_BYTES));
        const std::string_view path = text_until_nul(text_of(entry.take(FONT_ENTRY_PATH_BYTES)));
        // Stops at the first entry that is cut short, however many more the count promises.
        if (entry.failed())
            break;
        if (entry.be16() == size && path != FONT_ENTRY_INCOMPLETE)
            return std::string(path);
    }
    return std::nullopt;
}

std::optional<vqOutlineTags> font_parse_outline_tags(vqByteView file) {
    vqByteReader reader(file);
    // The second word has to equal the length of the file, which rules out one that was cut off or
    // added to.
    if (reader.be32() != OT_FileIdent || reader.be32() != file.size())
        return std::nullopt;

    std::optional<uint32_t> engine_at, font_file_at, factor;
    for (uint32_t tag = reader.be32(); tag != TAG_END; tag = reader.be32()) {
        const uint32_t value = reader.be32();
        // Applies to unknown tags too. Both tags whose strings are fetched below have this bit
        // set, so their offsets are known to be inside the file when string_at gets them.
        if ((tag & TAG_INDIRECT) && value >= file.size())
            return std::nullopt;
        // The first of several equal tags wins.
        if (tag == OT_Engine && !engine_at)
            engine_at = value;
        else if (tag == OT_Spec1_FontFile && !font_file_at)
            font_file_at = value;
        else if (tag == OT_YSizeFactor && !factor)
            factor = value;
    }
    if (reader.failed() || !engine_at || !font_file_at)
        return std::nullopt;

    const std::optional<std::string> engine = string_at(file, *engine_at);
    const std::optional<std::string> font_file = string_at(file, *font_file_at);
    if (!engine || !font_file)
        return std::nullopt;
    // The factor holds two 16-bit halves: 0x00030004 means 3 / 4. If it is missing or either half
    // is 0, the defaults of 1 / 1 stay, so `em` is never 0 as a divisor.
    const uint32_t height = factor.value_or(0) >> 16;
    const uint32_t em = factor.value_or(0) & 0xFFFF;
    if (height == 0 || em == 0)
        return vqOutlineTags{*engine, *font_file};
    return vqOutlineTags{*engine, *font_file, height, em};
}

std::optional<vqLinkedFont> font_parse_chunk(vqByteView chunk) {
    vqByteReader reader(chunk);
    const uint32_t flags = reader.be32();
    const bool is_outline = flags & LINKED_FONT_OUTLINE;
    // The inner read takes the block's length and the skip then passes over the block. The flag
    // counts only for outline fonts.
    if (is_outline && (flags & LINKED_FONT_EXTRA_BLOCK))
        reader.skip(reader.be32());
    if (reader.failed())
        return std::nullopt;
    // The data is a view of the chunk's own bytes, so the chunk must outlive it.
    return vqLinkedFont{is_outline, reader.rest()};
}
