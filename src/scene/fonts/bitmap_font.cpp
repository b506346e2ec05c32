/*
 * Turns the bytes of a size file into glyphs and wraps them in a vqFont. bitmap_font_parse checks
 * the identifier and the header, reads the slots, and then takes either the plain strike or the
 * colour planes. The helpers share one vqByteReader and move its position, so whatever is read in
 * sequence must be taken before a helper jumps elsewhere. They report no errors themselves: the
 * parser asks that reader once, at the end, and throws the half-filled glyphs away if it failed.
 */
#include "scene/fonts/bitmap_font.h"

namespace {

// A size file is loadable code, and its offsets count from the end of the loader's header.
constexpr uint64_t LOADER_HEADER_BYTES = 32;
constexpr size_t IDENTIFIER_AT = 50;
constexpr size_t METRICS_AT = 110;
constexpr size_t DEPTH_AT = 144;
constexpr size_t PLANE_PICK_AT = 148;
constexpr size_t COLOUR_OFFSETS_AT = 150;

constexpr uint16_t SIZE_FILE_IDENTIFIER = 0x0F80;
constexpr uint8_t STYLE_COLOUR_FONT = 0x40;
constexpr uint8_t FLAG_PROPORTIONAL = 0x20;
constexpr int32_t MAX_PLANES = 8;

// Stands for pen 0, which is transparent.
constexpr uint32_t KEY_COLOUR = 0xEEE6D2;

using Palette = std::array<uint32_t, 1 << MAX_PLANES>;

struct Header {
    int16_t height;
    uint8_t style;
    uint8_t flags;
    int16_t x_size;
    int16_t baseline;
    uint16_t bold_smear;
    uint16_t accessors;
    uint8_t first_character;
    uint8_t last_character;
    uint32_t strike_at;
    int16_t modulo;
    uint32_t locations_at;
    uint32_t spacing_at; // 0 for none, like the next
    uint32_t kerning_at;

    // The size of one plane: a modulo of 20 and a height of 8 give 160 bytes. It is meaningful
    // only once both are known to be positive, which bitmap_font_parse checks before using it to
    // read.
    int64_t strike_bytes() const { return int64_t{modulo} * height; }
};

int16_t read_signed(vqByteReader& file) { return static_cast<int16_t>(file.be16()); }

// The reads must stay inside braces and in the order of the fields: a braced list is evaluated
// from left to right, and each read moves the file on.
Header read_header(vqByteReader& file) {
    file.seek(METRICS_AT);
    return {read_signed(file), file.u8(),   file.u8(),   read_signed(file), read_signed(file),
            file.be16(),       file.be16(), file.u8(),   file.u8(),         file.be32(),
            read_signed(file), file.be32(), file.be32(), file.be32()};
}

// Leaves `file` at the end of the table. The sum is made in 64 bits, so a huge offset cannot wrap
// round to the start: 0xFFFFFFF0 + 32 gives 4294967312.
vqByteView table_at(vqByteReader& file, uint32_t offset, uint64_t bytes) {
    file.seek(LOADER_HEADER_BYTES + offset);
    return file.take(bytes);
}

std::vector<vqGlyphSlot> read_slots(vqByteReader& file, const Header& header) {
    // One slot for each character and one more that vqBitmapGlyphs::slot falls back on: characters
    // 32 to 126 give 96. The parser has checked that first does not exceed last, so the count is
    // at least 2.
    std::vector<vqGlyphSlot> slots(header.last_character - header.first_character + 2);
    // An absent table becomes a reader over nothing. Reading from it can fail only that reader,
    // not `file`, so a font without spacing or kerning is still accepted.
    const auto optional_table = [&](uint32_t offset) {
        return vqByteReader(offset ? table_at(file, offset, slots.size() * 2) : vqByteView{});
    };
    vqByteReader locations(table_at(file, header.locations_at, slots.size() * 4));
    vqByteReader spacing = optional_table(header.spacing_at);
    vqByteReader kerning = optional_table(header.kerning_at);
    for (vqGlyphSlot& slot : slots)
        slot = {locations.be16(), locations.be16(), read_signed(kerning),
                header.spacing_at ? read_signed(spacing) : header.x_size};
    return slots;
}

Palette read_palette(vqByteReader& file, uint32_t descriptor_at) {
    vqByteReader descriptor(table_at(file, descriptor_at, 8));
    descriptor.skip(2);
    Palette palette{};
    // The cap keeps a larger count in the file from asking for more than the 256 colours that a
    // Palette holds.
    const size_t count = std::min<size_t>(descriptor.be16(), palette.size());
    vqByteReader table(table_at(file, descriptor.be32(), count * 2));
    for (uint32_t& colour : palette) {
        const uint32_t nibbles = table.be16();
        // Spreads the three 4-bit parts over three bytes, then doubles each digit by the factor 17
        // (0x11): 0xF80 becomes 0x0F0800 and then 0xFF8800.
        colour = ((nibbles & 0xF00) << 8 | (nibbles & 0xF0) << 4 | (nibbles & 0xF)) * 17;
    }
    // Comes after the loop, since it must replace whatever colour the file gives for pen 0.
    palette[0] = KEY_COLOUR;
    return palette;
}

// Fills in the colours and makes the strike their mask.
void read_colour_planes(vqByteReader& file, const Header& header, vqBitmapGlyphs& glyphs) {
    file.seek(DEPTH_AT);
    // The cap at 8 bounds the shift and, through it, plane_count, so a pixel's pen is at most 255
    // and always lies inside the palette. A depth of 3 gives the bits 0b111, and a pick of 0x0F
    // then counts 3 planes.
    const uint32_t planes_in_depth = (1u << std::min<int32_t>(file.u8(), MAX_PLANES)) - 1;
    file.seek(PLANE_PICK_AT);
    const int32_t plane_count = std::popcount(file.u8() & planes_in_depth);
    file.seek(COLOUR_OFFSETS_AT);
    const uint32_t descriptor_at = file.be32();
    // Taken before read_palette, which moves `file` away from here.
    vqByteReader plane_offsets(file.take(MAX_PLANES * 4));
    const Palette palette = read_palette(file, descriptor_at);

    // Only the size of the view matters here, as the strike itself is still empty.
    glyphs.colours = argb_image_new(glyphs.strike_view().size);
    std::vector<uint32_t>& pixels = glyphs.colours.pixels;
    // Plane n supplies bit n of each pixel's pen. An offset of 0 stands for a plane without bits,
    // which still uses up its number.
    for (int32_t plane = 0; plane < plane_count; ++plane) {
        const uint32_t offset = plane_offsets.be32();
        const vqByteView bits =
            offset ? table_at(file, offset, header.strike_bytes()) : vqByteView{};
        // The leftmost pixel is the highest bit of a byte: pixel 10 is bit 5 of byte 1. The loop
        // is bounded by the bits actually obtained.
        for (size_t i = 0; i < bits.size() * 8; ++i)
            pixels[i] |= (bits[i / 8] >> (7 - i % 8) & 1) << plane;
    }
    glyphs.strike.resize(header.strike_bytes());
    // The mask bit has to be set while the pixel still holds its pen. After the palette is applied
    // pen 0 is KEY_COLOUR, which is not zero and would count as ink.
    for (size_t i = 0; i < pixels.size(); ++i) {
        glyphs.strike[i / 8] |= (pixels[i] != 0) << (7 - i % 8);
        pixels[i] = palette[pixels[i]];
    }
}

} // namespace

std::optional<vqBitmapGlyphs> bitmap_font_parse(vqByteView bytes) {
    vqByteReader file(bytes);
    file.seek(IDENTIFIER_AT);
    if (file.be16() != SIZE_FILE_IDENTIFIER)
        return std::nullopt;
    const Header header = read_header(file);
    const bool coloured = header.style & STYLE_COLOUR_FONT;
    // These checks come before anything is allocated from the header: the strike can be no larger
    // than the file, and the slot count cannot drop below 2. A colour font also needs its width,
    // modulo x 8 pixels, to fit a bitmap.
    if (header.height <= 0 || header.modulo <= 0 || header.strike_bytes() > std::ssize(bytes) ||
        header.first_character > header.last_character ||
        (coloured && header.modulo * 8 > MAX_BITMAP_SIDE))
        return std::nullopt;

    vqBitmapGlyphs glyphs{.height = header.height,
                          .baseline = header.baseline,
                          .proportional = (header.flags & FLAG_PROPORTIONAL) || header.spacing_at ||
                                          header.kerning_at,
                          .first_character = header.first_character,
                          .slots = read_slots(file, header),
                          .modulo = header.modulo};
    if (coloured) {
        read_colour_planes(file, header, glyphs);
    } else {
        const vqByteView strike = table_at(file, header.strike_at, header.strike_bytes());
        glyphs.strike.assign(strike.begin(), strike.end());
    }
    // Covers every read made through `file` above, those of the header included.
    if (file.failed())
        return std::nullopt;
    return glyphs;
}

// The height and baseline are read before `glyphs` is moved from, because the members are
// initialised in the order written.
vqFont bitmap_font_make(std::string_view name, int32_t size, vqBitmapGlyphs glyphs) {
    return {.name = std::string(name),
            .key_name = std::string(name),
            .size = size,
            .height = glyphs.height,
            .baseline = glyphs.baseline,
            .glyphs = std::make_shared<vqBitmapGlyphs>(std::move(glyphs))};
}

// Defined here because font.h only declares vqBitmapGlyphs. An outline font has no glyphs and so
// answers false.
bool vqFont::is_coloured() const { return glyphs && !glyphs->colours.pixels.empty(); }
