/*
 * Turns a FORM ILBM into pens or pixels, and lends its steps to the animation reader. The chunks
 * before the BODY fill a header, and the half-bright colours are derived once they are all in.
 * iff_read_body then unpacks the rows into bitplanes, and iff_planar_to_chunky gathers the bits of
 * each pixel into a byte. Pictures of 24 or 32 planes go through that last step once for each
 * channel.
 */
#include "media/iff/ilbm.h"

#include "media/size_limit.h"

namespace {

constexpr uint32_t MODE_HALF_BRIGHT = 0x80;
constexpr uint32_t MODE_HAM = 0x800;
constexpr int32_t RGBA_PLANES = 32;

// ByteRun1. A run that passes the end of the row is cut off there.
void unpack_row(vqByteReader& body, std::span<uint8_t> row) {
    // A control of 0 to 127 announces one more literal byte than its value. From -127 to -1 it
    // repeats the next byte 1 - control times, so 0xFE gives three copies; -128 does nothing. done
    // stays below the row's size inside the loop, so room is at least 1.
    for (size_t done = 0; done < row.size() && !body.failed();) {
        const int control = static_cast<int8_t>(body.u8());
        const size_t room = row.size() - done;
        if (control >= 0) {
            const vqByteView literal = body.take(control + 1);
            std::copy_n(literal.begin(), std::min(literal.size(), room), &row[done]);
            done += literal.size();
        } else if (control != INT8_MIN) {
            const size_t length = 1 - control;
            std::fill_n(&row[done], std::min(length, room), body.u8());
            done += length;
        }
    }
}

void read_row(vqByteReader& body, bool packed, std::span<uint8_t> row) {
    if (packed)
        unpack_row(body, row);
    else
        std::ranges::copy(body.take(row.size()), row.begin());
}

// Eight bytes of 0 or 1, the lowest from the top bit of `bits`.
uint64_t spread_bits(uint8_t bits) { return (bits * 0x8040201008040201 >> 7) & 0x0101010101010101; }

std::vector<uint32_t> planar_to_true_color(const vqBitplanes& planes) {
    constexpr int CHANNEL_SHIFTS[] = {16, 8, 0, 24}; // red, green, blue, alpha
    // Alpha starts at 0 only where a fourth channel is going to be ORed in.
    std::vector<uint32_t> pixels(planes.size.area(), planes.count == RGBA_PLANES ? 0 : 0xFF000000);
    for (int32_t channel = 0; channel < planes.count / 8; ++channel) {
        const vqBytes values = iff_planar_to_chunky(planes, 8 * channel);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] |= uint32_t{values[i]} << CHANNEL_SHIFTS[channel];
    }
    return pixels;
}

} // namespace

void vqILBMHeader::read(const vqChunk& chunk) {
    vqByteReader fields(chunk.body);
    switch (chunk.id) {
    case fourcc("BMHD"):
        // Width comes first: items in braces are evaluated from left to right.
        size = {fields.be16(), fields.be16()};
        fields.skip(4); // position
        plane_count = fields.u8();
        masking = static_cast<vqILBMMasking>(fields.u8());
        packed = fields.u8() != 0;
        fields.skip(1);
        transparent_pen = fields.be16();
        break;
    case fourcc("CMAP"):
        codec_set_colors(palette, chunk.body);
        break;
    case fourcc("CAMG"):
        const uint32_t mode = fields.be32();
        half_bright = mode & MODE_HALF_BRIGHT;
        ham = mode & MODE_HAM;
        break;
    }
}

void vqILBMHeader::derive_half_bright_colors() {
    constexpr size_t BRIGHT_PENS = 32;
    if (!half_bright)
        return;
    // The mask drops the bit that each channel shifts into the one below: 0xFF8040 becomes
    // 0x7F4020. This replaces whatever a CMAP put in pens 32 to 63, so it has to run after the
    // CMAP is read.
    for (size_t pen = 0; pen < BRIGHT_PENS; ++pen)
        palette[BRIGHT_PENS + pen] = palette[pen] >> 1 & 0x7F7F7F;
}

// size must stay declared before bytes, as offset() reads it here. The offset of the plane after
// the last is the size of them all: 320 by 200 in 5 planes takes 40000 bytes.
vqBitplanes::vqBitplanes(vqSize size, int32_t count)
    : size(size), count(count), bytes(mem_alloc(offset(count, 0))) {}

bool iff_has_form(vqByteView file, uint32_t type) {
    const std::optional<vqChunk> form = vqChunkWalker::iff(file).next();
    return form && form->id == fourcc("FORM") &&
           vqByteReader(file.subspan(form->offset)).be32() == type;
}

bool iff_read_body(vqByteView body, const vqILBMHeader& header, vqBitplanes& planes) {
    vqByteReader reader(body);
    vqBytes mask_row(planes.row_bytes());
    for (int32_t y = 0; y < planes.size.height && !reader.failed(); ++y) {
        // The file stores one row of every plane before the next row, while vqBitplanes holds each
        // plane whole.
        for (int32_t plane = 0; plane < planes.count; ++plane)
            read_row(reader, header.packed,
                     {&planes.bytes[planes.offset(plane, y)], planes.row_bytes()});
        // The mask row is read only to get past it, as it lies between this row and the next.
        if (header.masking == vqILBMMasking::MaskPlane)
            read_row(reader, header.packed, mask_row);
    }
    return !reader.failed();
}

vqBytes iff_planar_to_chunky(const vqBitplanes& planes, int32_t first_plane) {
    const int32_t depth = std::min(planes.count - first_plane, ILBM_MAX_PEN_PLANES);
    const size_t width = planes.size.width;
    const size_t plane_bytes = planes.offset(1, 0);

    // Eight pixels at a time; what spills over a row's end is overwritten by the next row.
    vqBytes chunky = mem_alloc(planes.size.area() + sizeof(uint64_t));
    for (int32_t y = 0; y < planes.size.height; ++y) {
        const uint8_t* row = planes.bytes.data() + planes.offset(first_plane, y);
        for (size_t x = 0; x < width; x += 8) {
            uint64_t values = 0;
            for (int32_t plane = 0; plane < depth; ++plane)
                values |= spread_bits(row[plane * plane_bytes + x / 8]) << plane;
            // The leftmost pixel is the lowest byte of values, hence little endian whatever the
            // host. Rows must go from top to bottom: at a width of 10, row 0 writes bytes 0 to 15
            // and row 1 then writes from byte 10 on.
            store_integer(&chunky[y * width + x], values, std::endian::little);
        }
    }
    chunky.resize(planes.size.area());
    return chunky;
}

vqResult<vqDecodedPicture> iff_decode_picture(vqByteView file) {
    vqILBMHeader header;
    vqChunkWalker chunks = vqChunkWalker::iff(file.subspan(IFF_FORM_HEADER_SIZE));
    std::optional<vqChunk> chunk;
    while ((chunk = chunks.next()) && chunk->id != fourcc("BODY"))
        header.read(*chunk);
    header.derive_half_bright_colors();

    const bool has_pens = header.plane_count >= 1 && header.plane_count <= ILBM_MAX_PEN_PLANES;
    const bool has_rgb = header.plane_count == ILBM_RGB_PLANES || header.plane_count == RGBA_PLANES;
    if (!chunk || header.size.empty() || !(has_pens || has_rgb))
        return ERR_IMAGE_FORMAT;
    // Comes before the planes are allocated, since a few header bytes can declare a huge picture.
    if (!codec_size_is_plausible(header.size, file.size()))
        return ERR_OUT_OF_MEMORY;
    vqBitplanes planes(header.size, header.plane_count);
    if (!iff_read_body(chunk->body, header, planes))
        return ERR_IMAGE_FORMAT;

    vqDecodedPicture picture{.size = header.size, .depth = header.plane_count};
    if (has_rgb) {
        picture.pixels = planar_to_true_color(planes);
        return picture;
    }
    picture.pens = iff_planar_to_chunky(planes);
    picture.palette = header.palette;
    picture.ham_bits = header.ham ? (header.plane_count == 8 ? 8 : 6) : 0; // unlike animations
    // The field has 16 bits but a pen only 8, so a larger number could match no pixel.
    if (header.masking == vqILBMMasking::TransparentPen && header.transparent_pen <= UINT8_MAX)
        picture.transparent_pen = header.transparent_pen;
    return picture;
}
