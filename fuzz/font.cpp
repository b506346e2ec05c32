// Font files: the contents of NAME.font, NAME.otag, a size file of glyphs and a linked font.
#include "scene/fonts/bitmap_font.h"
#include "scene/fonts/font_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const vqByteView file{data, size};
    vqByteReader contents(file);
    (void)font_read_entry_count(contents);
    (void)font_find_size_entry(file, size > 0 ? data[0] : 8);
    (void)font_parse_outline_tags(file);
    (void)font_parse_chunk(file);
    if (std::optional<vqBitmapGlyphs> glyphs = bitmap_font_parse(file)) {
        for (int character = 0; character < 256; ++character)
            (void)glyphs->slot(static_cast<uint8_t>(character));
        (void)bitmap_font_make("fuzz", glyphs->height, std::move(*glyphs));
    }
    return 0;
}
