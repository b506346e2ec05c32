/*
 * Works out a picture's size, and where it can its depth or alpha, from header bytes alone. There
 * are two ways in: codec_sniff_picture answers a quick query and accepts less exact headers, while
 * codec_read_declaration takes a format, as codec_host_format names it, and reads what the decoder
 * will go by, refusing a PNG, JPEG or QOI file that lacks its end marker. Both share the small
 * per-format functions in the middle. These mostly read several fields in a row and test the
 * reader for failure once at the end, so a size must not be used before that test.
 */
#include "media/picture/headers.h"

#include <algorithm>

#include "base/text.h"
#include "media/iff/ilbm.h"

using namespace std::string_view_literals;

namespace {

using Format = vqHostPictureFormat;
using MaybeSize = std::optional<vqSize>;

// Formats whose size sits near the start are sniffed within this many bytes, so a BMHD or IHDR
// further in is not found. JPEG and TIFF get the whole file instead, because their frame header or
// directory may lie anywhere.
constexpr size_t SNIFF_BYTES = 1024;

vqByteReader reader_at(vqByteView file, uint64_t offset) {
    vqByteReader reader(file);
    reader.seek(offset);
    return reader;
}

// Stands just after the first `id`; it has failed when there is none.
vqByteReader reader_after(vqByteView file, std::string_view id) {
    // When `id` is missing, find gives npos, and seeking there is what makes the reader fail.
    vqByteReader reader = reader_at(file, text_of(file).find(id));
    reader.skip(id.size());
    return reader;
}

MaybeSize size_unless_failed(const vqByteReader& reader, int64_t width, int64_t height) {
    // Failure sticks to the reader, so this one test covers the reads before it. Unsigned 32-bit
    // sides arrive as int64_t and are capped: 4294967295 becomes 2147483647, not -1.
    if (reader.failed())
        return std::nullopt;
    return vqSize{saturate_to_int32(width), saturate_to_int32(height)};
}

// A width and a height, each a T.
template <typename T>
MaybeSize read_size(vqByteReader& reader, std::endian order) {
    // Two statements, not two arguments of one call, fix the order of the reads: width comes
    // first.
    const T width = reader.integer<T>(order);
    const T height = reader.integer<T>(order);
    return size_unless_failed(reader, width, height);
}

template <typename T>
MaybeSize size_at(vqByteView file, uint64_t offset, std::endian order) {
    vqByteReader reader = reader_at(file, offset);
    return read_size<T>(reader, order);
}

// An empty size loses to one that is there, and on equal areas `a` stays.
MaybeSize larger_of(MaybeSize a, MaybeSize b) { return !a || (b && b->area() > a->area()) ? b : a; }

MaybeSize bitmap_header_size(vqByteView file) {
    vqByteReader reader = reader_after(file, "BMHD");
    // Passes over the chunk's length, which stands between its id and its body.
    reader.skip(4);
    return read_size<uint16_t>(reader, std::endian::big);
}

// PNG

struct vqPNGHeader {
    vqSize size;
    uint8_t bit_depth = 0;
    bool is_rgba = false;
};

std::optional<vqPNGHeader> png_header(vqByteView file) {
    constexpr uint8_t COLOR_TYPE_RGBA = 6;
    vqByteReader reader = reader_after(file, "IHDR");
    const MaybeSize size = read_size<uint32_t>(reader, std::endian::big);
    const uint8_t bit_depth = reader.u8();
    const uint8_t color_type = reader.u8();
    if (reader.failed())
        return std::nullopt;
    // `size` can be dereferenced because it is empty only when the reader has failed, and that has
    // already returned. Only colour type 6 counts as alpha here; grey with alpha is type 4 and
    // does not.
    return vqPNGHeader{*size, bit_depth, color_type == COLOR_TYPE_RGBA};
}

// libpng reads on past the end of a file that is cut off, where the last chunk can come round
// again for ever, so each chunk must be whole, up to the end marker.
bool png_chunks_are_whole(vqByteView file) {
    constexpr size_t SIGNATURE_BYTES = 8, CRC_BYTES = 4;
    vqByteReader reader = reader_at(file, SIGNATURE_BYTES);
    // Each round uses up at least 12 bytes (length, id and CRC) or fails, so the loop ends on any
    // input.
    for (;;) {
        const uint32_t length = reader.be32();
        const uint32_t id = reader.be32();
        // The sum is made in 64 bits: in 32, a length of 0xFFFFFFFF plus 4 would wrap to 3 and a
        // broken chunk would pass. Failure is tested before the id, so an IEND whose CRC is cut
        // off is refused too.
        reader.skip(uint64_t{length} + CRC_BYTES);
        if (reader.failed())
            return false;
        if (id == fourcc("IEND"))
            return true;
    }
}

// JPEG

constexpr uint8_t JPEG_MARKER = 0xFF;
constexpr uint8_t JPEG_BASELINE_FRAME = 0xC0;

// Frame headers are 0xC0 to 0xCF without the three codes named here. A progressive frame, 0xC2,
// passes; 0xC4 shares the upper digit but holds Huffman tables.
constexpr bool jpeg_begins_frame(uint8_t code) {
    constexpr uint8_t HUFFMAN_TABLE = 0xC4, RESERVED = 0xC8, ARITHMETIC_TABLE = 0xCC;
    return (code & 0xF0) == JPEG_BASELINE_FRAME && code != HUFFMAN_TABLE && code != RESERVED &&
           code != ARITHMETIC_TABLE;
}

// These codes have no length field after them. Taken for segments, they would make the walk read
// the next two bytes as a length and jump to a wrong place. Code 0 is the zero that follows an
// 0xFF inside compressed data.
constexpr bool jpeg_stands_alone(uint8_t code) {
    constexpr uint8_t TEMPORARY = 0x01, FIRST_RESTART = 0xD0, END_OF_IMAGE = 0xD9;
    return code <= TEMPORARY || (code >= FIRST_RESTART && code <= END_OF_IMAGE);
}

// The reader must stand just after the frame's marker code. JPEG stores the height before the
// width.
MaybeSize jpeg_frame_size(vqByteReader& reader) {
    reader.skip(3); // length and precision
    const uint16_t height = reader.be16();
    const uint16_t width = reader.be16();
    return size_unless_failed(reader, width, height);
}

// The stored length counts its own two bytes, so 16 means 14 more to skip. The max keeps a damaged
// length of 0 or 1 from going negative.
void jpeg_skip_segment(vqByteReader& reader) { reader.skip(std::max<int>(reader.be16(), 2) - 2); }

MaybeSize jpeg_baseline_size(vqByteView file) {
    // Offset 4 is the length field of the first segment, after the start marker and that segment's
    // own marker. Any frame other than 0xC0 is skipped like a plain segment, so a progressive file
    // comes to nothing once a byte that should be a marker is not.
    vqByteReader reader = reader_at(file, 4);
    do {
        jpeg_skip_segment(reader);
        if (reader.u8() != JPEG_MARKER)
            return std::nullopt;
    } while (reader.u8() != JPEG_BASELINE_FRAME);
    return jpeg_frame_size(reader);
}

// Walks as libjpeg does, over fill bytes and garbage. It would pad a file that is cut off, so one
// without an end marker is refused here.
MaybeSize jpeg_size(vqByteView file) {
    vqByteReader reader(file);
    for (uint8_t previous = 0, code = 0; !reader.at_end(); previous = code) {
        code = reader.u8();
        // A segment begins at an 0xFF followed by a code that is neither another 0xFF nor one that
        // stands alone. In a run of fill bytes `previous` stays 0xFF, so the code after the last
        // of them still counts.
        if (previous != JPEG_MARKER || code == JPEG_MARKER || jpeg_stands_alone(code))
            continue;
        // The end marker is looked for only beyond this point, so that of a thumbnail inside an
        // earlier segment does not count.
        if (jpeg_begins_frame(code))
            return reader_after(reader.rest(), "\xFF\xD9").failed() ? std::nullopt
                                                                    : jpeg_frame_size(reader);
        jpeg_skip_segment(reader);
    }
    return std::nullopt;
}

// BMP and icons

constexpr size_t BMP_INFO_OFFSET = 14;

std::optional<vqPictureDeclaration> bmp_info(vqByteView file, uint64_t offset) {
    constexpr uint32_t SHORT_INFO_SIZE = 12; // the oldest form, with 16-bit sides
    vqByteReader reader = reader_at(file, offset);
    const bool is_short = reader.le32() == SHORT_INFO_SIZE;
    // Short headers hold unsigned 16-bit sides, the others signed 32-bit ones. The result is 64
    // bits wide so that std::abs can take a height of -2147483648, which is then capped at
    // 2147483647.
    const auto side = [&]() -> int64_t {
        return is_short ? reader.le16() : static_cast<int32_t>(reader.le32());
    };
    const int64_t width = side();
    const int64_t height = std::abs(side()); // negative when the rows run from the top
    const MaybeSize size = size_unless_failed(reader, width, height);
    reader.skip(2); // planes
    // The bit count follows the planes in both forms, so one read serves both.
    return size ? std::optional(vqPictureDeclaration{*size, reader.le16()}) : std::nullopt;
}

MaybeSize largest_icon_size(vqByteView file) {
    constexpr size_t ENTRY_BYTES_BEFORE_OFFSET = 12;
    vqByteReader directory = reader_at(file, 4);
    MaybeSize largest;
    // An entry is 16 bytes: 12 skipped and a 4-byte offset to its bitmap header. An entry whose
    // header cannot be read is passed over, and the result is empty only when no entry gives a
    // size.
    for (int count = directory.le16(); count > 0; --count) {
        directory.skip(ENTRY_BYTES_BEFORE_OFFSET);
        const uint32_t offset = directory.le32();
        if (has_text_at(file, offset, "\x89PNG")) // the decoder reads only the bitmap entries
            continue;
        if (const auto info = bmp_info(file, offset))
            largest = larger_of(largest, info->size);
    }
    return largest;
}

// TIFF

struct vqTiffSides {
    std::optional<uint32_t> width, height;
};

// What the first directory gives. None when an entry of a side is cut off or of a type that the
// decoder refuses.
std::optional<vqTiffSides> tiff_sides(vqByteView file) {
    constexpr uint16_t TAG_WIDTH = 256, TAG_HEIGHT = 257, TYPE_SHORT = 3, TYPE_LONG = 4;
    // `file` must not be empty. The first letter, M or I, sets the byte order of every later
    // number, including the directory's offset at byte 4.
    const std::endian order = file.front() == 'M' ? std::endian::big : std::endian::little;
    vqByteReader reader = reader_at(file, reader_at(file, 4).integer<uint32_t>(order));

    vqTiffSides sides;
    for (int count = reader.integer<uint16_t>(order); count > 0; --count) {
        const auto tag = reader.integer<uint16_t>(order);
        const auto type = reader.integer<uint16_t>(order);
        reader.skip(4); // the number of values
        // The four value bytes get a reader of their own. A short fills only the first two, in
        // either byte order (big-endian 00 64 00 00 is 100), and the main reader still ends up at
        // the next 12-byte entry.
        vqByteReader value(reader.take(4));
        if (tag != TAG_WIDTH && tag != TAG_HEIGHT)
            continue;
        if (reader.failed() || (type != TYPE_SHORT && type != TYPE_LONG))
            return std::nullopt;
        std::optional<uint32_t>& side = tag == TAG_WIDTH ? sides.width : sides.height;
        if (!side) // libtiff ignores a repeated tag
            side = type == TYPE_SHORT ? value.integer<uint16_t>(order)
                                      : value.integer<uint32_t>(order);
    }
    return sides;
}

// The decoder needs both sides.
MaybeSize tiff_size(vqByteView file) {
    const std::optional<vqTiffSides> sides = tiff_sides(file);
    if (!sides || !sides->width || !sides->height)
        return std::nullopt;
    return vqSize{saturate_to_int32(*sides->width), saturate_to_int32(*sides->height)};
}

// IsPicture knows a TIFF by either side, and reports a side that is missing as 0.
MaybeSize tiff_sniffed_size(vqByteView file) {
    const std::optional<vqTiffSides> sides = tiff_sides(file);
    if (!sides || (!sides->width && !sides->height))
        return std::nullopt;
    return vqSize{saturate_to_int32(sides->width.value_or(0)),
                  saturate_to_int32(sides->height.value_or(0))};
}

// The rarer formats

MaybeSize webp_size(vqByteView file) {
    constexpr uint32_t SIDE_BITS = 0x3FFF, CANVAS_BITS = 0xFFFFFF;
    // Only the first chunk after the RIFF header is looked at, and its id tells which of three
    // layouts holds the size.
    const std::optional<vqChunk> chunk =
        vqChunkWalker::riff(file.subspan(IFF_FORM_HEADER_SIZE)).next();
    if (!chunk)
        return std::nullopt;
    const auto word_at = [&](size_t offset) { return reader_at(chunk->body, offset).le32(); };
    const auto size = [](int32_t width, int32_t height) { return vqSize{width, height}; };
    switch (chunk->id) {
    case fourcc("VP8 "):
        // Both sides are 14 bits wide; the two bits above each are a scaling hint and are masked
        // off.
        return size(word_at(6) & SIDE_BITS, word_at(6) >> 16 & SIDE_BITS);
    case fourcc("VP8L"):
        // One byte of signature comes first, then two 14-bit fields, each holding the side less
        // one.
        return size((word_at(1) & SIDE_BITS) + 1, (word_at(1) >> 14 & SIDE_BITS) + 1);
    case fourcc("VP8X"):
        // Sides are 24 bits, less one. The height starts at byte 7 of a 10-byte body, where a
        // four-byte read would run over the end, so it is read from byte 6 and shifted: 00 57 02
        // 00 gives 0x257, or 599, and a height of 600.
        return size((word_at(4) & CANVAS_BITS) + 1, (word_at(6) >> 8) + 1);
    }
    return std::nullopt;
}

// The decoder would pad a file that is cut off, so the end marker must be there.
MaybeSize qoi_size(vqByteView file) {
    // The sv suffix keeps the zero bytes; a plain literal would stop at the first and test
    // nothing.
    if (!text_of(file).ends_with("\0\0\0\0\0\0\0\1"sv))
        return std::nullopt;
    return size_at<uint32_t>(file, 4, std::endian::big);
}

MaybeSize pcx_size(vqByteView file) {
    constexpr size_t ROW_BYTES_OFFSET = 66;
    vqByteReader reader = reader_at(file, 4);
    const auto coordinate = [&] { return static_cast<int16_t>(reader.le16()); };
    // Braces evaluate from left to right, so x is read before y. The corners are signed and
    // inclusive, hence the + 1 below: 0 to 319 is 320 wide.
    const vqPoint first{coordinate(), coordinate()};
    const vqPoint last{coordinate(), coordinate()};
    reader.seek(ROW_BYTES_OFFSET);
    if (static_cast<int16_t>(reader.le16()) <= 0)
        return std::nullopt;
    return size_unless_failed(reader, last.x - first.x + 1, last.y - first.y + 1);
}

// Takes a decimal number from `text`, after blanks and "#" comments. 0 when there is none.
int32_t take_number(std::string_view& text) {
    // A comment is dropped up to its line end, which then goes as a blank, or up to the end of the
    // text when no line end follows.
    while (!text.empty() && (char_is_space(text.front()) || text.front() == '#'))
        text.remove_prefix(text.front() == '#' ? std::min(text.find_first_of("\r\n"), text.size())
                                               : 1);
    int32_t number = 0;
    // Capping after every digit keeps the number within int32_t, so the next multiplication cannot
    // overflow 64 bits however many digits there are.
    for (; !text.empty() && char_is_digit(text.front()); text.remove_prefix(1))
        number = saturate_to_int32(int64_t{number} * 10 + (text.front() - '0'));
    return number;
}

vqSize pnm_size(vqByteView file) {
    // Needs at least the two signature characters, as substr throws on less. The braces below take
    // the width first, and a missing number leaves that side 0.
    std::string_view text = text_of(file).substr(2);
    return {take_number(text), take_number(text)};
}

MaybeSize declared_size(vqByteView file, Format format) {
    switch (format) {
    case Format::Icon:
        return largest_icon_size(file);
    case Format::JPEG:
        return jpeg_size(file);
    case Format::PCX:
        return pcx_size(file);
    case Format::PNM:
        return pnm_size(file);
    case Format::QOI:
        return qoi_size(file);
    case Format::TIFF:
        return tiff_size(file);
    case Format::WebP:
        return webp_size(file);
    // BMP and PNG end here too; codec_read_declaration handles them before it calls this.
    default:
        return std::nullopt;
    }
}

std::optional<vqPictureFacts> opaque(MaybeSize size) {
    return size ? std::optional(vqPictureFacts{*size}) : std::nullopt;
}

} // namespace

std::optional<vqPictureFacts> codec_sniff_picture(vqByteView file) {
    const vqByteView head = file.first(std::min(file.size(), SNIFF_BYTES));
    if (iff_has_form(head, fourcc("ILBM")))
        return opaque(bitmap_header_size(head));
    // This is the size of the GIF's whole screen, not of its first image.
    if (has_text_at(head, 0, "GIF87a") || has_text_at(head, 0, "GIF89a"))
        return opaque(size_at<uint16_t>(head, 6, std::endian::little));

    const std::optional<Format> format = codec_host_format(head);
    // A JPEG that opens with another kind of segment is not reported, though codec_host_format
    // still knows it.
    if (format == Format::JPEG && (has_text_at(head, 6, "JFIF") || has_text_at(head, 6, "Exif")))
        return opaque(jpeg_baseline_size(file));
    if (format == Format::TIFF)
        return opaque(tiff_sniffed_size(file));
    if (const auto header = format == Format::PNG ? png_header(head) : std::nullopt)
        return vqPictureFacts{header->size, header->is_rgba};
    if (const auto info = format == Format::BMP ? bmp_info(head, BMP_INFO_OFFSET) : std::nullopt)
        return opaque(info->size);
    return std::nullopt;
}

std::optional<vqHostPictureFormat> codec_host_format(vqByteView file) {
    constexpr std::pair<std::string_view, Format> SIGNATURES[] = {
        {"\x89PNG", Format::PNG},     {"\xFF\xD8", Format::JPEG}, {"BM", Format::BMP},
        {"MM\0*"sv, Format::TIFF},    {"II*\0"sv, Format::TIFF},  {"qoif", Format::QOI},
        {"\0\0\1\0"sv, Format::Icon}, {"\x0A\x05", Format::PCX},
    };
    // A first box of 256 bytes starts 00 00 01 00, the very signature of an icon, so this test has
    // to come before the table.
    if (has_text_at(file, 4, "ftyp")) // a video, whose first bytes can look like an icon's
        return std::nullopt;
    for (const auto& [signature, format] : SIGNATURES)
        if (has_text_at(file, 0, signature))
            return format;
    // The four bytes between the two words are the RIFF length and can be anything.
    if (has_text_at(file, 0, "RIFF") && has_text_at(file, 8, "WEBP"))
        return Format::WebP;
    if (file.size() > 2 && file[0] == 'P' && file[1] >= '1' && file[1] <= '6')
        return Format::PNM;
    return std::nullopt;
}

std::optional<vqPictureDeclaration> codec_read_declaration(vqByteView file,
                                                           vqHostPictureFormat format) {
    if (format == Format::BMP)
        return bmp_info(file, BMP_INFO_OFFSET);
    if (format == Format::PNG) {
        const std::optional<vqPNGHeader> header = png_header(file);
        if (!header || !png_chunks_are_whole(file))
            return std::nullopt;
        // PNG counts bits per channel, not per pixel: RGBA with 8 bits a channel gives 8 here, not
        // 32.
        return vqPictureDeclaration{header->size, header->bit_depth};
    }
    if (const MaybeSize size = declared_size(file, format))
        return vqPictureDeclaration{*size};
    return std::nullopt;
}
