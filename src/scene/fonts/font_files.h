// The files that describe a font, read from plain bytes. All are big-endian, and none is trusted.
//
// NAME.font lists the sizes of a bitmap font, each of which has a file of glyphs (bitmap_font.h).
// For an outline font it is only a mark, and NAME.otag beside it says where the outlines are.
#pragma once

#include <optional>
#include <string>

#include "base/bytes.h"

constexpr std::string_view FONT_SUFFIX = ".font";

// The first two bytes of NAME.font.
enum vqFontContents : uint16_t {
    FONT_CONTENTS_PLAIN = 0x0F00,
    FONT_CONTENTS_TAGGED = 0x0F02,
    FONT_CONTENTS_OUTLINE = 0x0F03,
};

// Reads those and the count that follows. Nothing unless they are a bitmap font's.
std::optional<int32_t> font_read_entry_count(vqByteReader& contents);

// Then come the entries: a path, a size, a style and flags.
constexpr size_t FONT_ENTRY_PATH_BYTES = 256;
constexpr size_t FONT_ENTRY_BYTES = 260;
constexpr std::string_view FONT_ENTRY_INCOMPLETE = "::incomplete";

// The path of the first file of this size that the contents list.
std::optional<std::string> font_find_size_entry(vqByteView contents, int32_t size);

struct vqOutlineTags {
    std::string engine;
    std::string font_file;
    // The glyphs are drawn at the font's size x height / em.
    uint32_t height = 1;
    uint32_t em = 1;
};

std::optional<vqOutlineTags> font_parse_outline_tags(vqByteView file);

// What a font that is linked into an applet begins with.
enum vqLinkedFontFlag : uint32_t { LINKED_FONT_OUTLINE = 2, LINKED_FONT_EXTRA_BLOCK = 4 };

struct vqLinkedFont {
    bool is_outline = false;
    vqByteView data; // the outlines themselves, or the contents of a bitmap font
};

std::optional<vqLinkedFont> font_parse_chunk(vqByteView chunk);
