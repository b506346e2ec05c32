/*
 * Writes an endlessly looping GIF one frame at a time, each frame with its own colour table.
 * Opening writes the header, each frame is built in memory and written in one go, and closing adds
 * the trailer. Between frames the writer keeps the indices and palette that a viewer shows. An
 * optimized frame is compared with them, cut down to the rectangle that changed, and its unchanged
 * pixels are given the palette's last index, which the graphic control declares transparent.
 */
#include "media/gif/writer.h"

#include "media/gif/blocks.h"
#include "media/output.h"

struct vqGIFWriter {
    vqMediaOutput output;
    vqSize size;
    bool has_frames = false;

    // What a viewer shows. No indices before the first frame, or after one that is wiped.
    vqBytes shown_indices;
    vqColorTable shown_colors{};
};

void vqGIFWriterDeleter::operator()(vqGIFWriter* writer) const {
    std::default_delete<vqGIFWriter>()(writer);
}

namespace {

constexpr uint32_t UNUSED_COLOR = 0xFFFFFFFF; // equals no real colour, and is written as white

// The part of a frame that goes into the file.
struct vqGIFPatch {
    vqRect rect;
    vqBytes indices;
};

// Pads the palette to the full table, so lookups can run over all of it. There must be no more
// colours than the table holds.
vqColorTable padded_colors(std::span<const uint32_t> colors) {
    vqColorTable table;
    table.fill(UNUSED_COLOR);
    std::ranges::copy(colors, table.begin());
    return table;
}

vqRect changed_rect(const vqGIFWriter& writer, vqByteView indices, const vqColorTable& colors) {
    // Where each shown colour is in the new palette; past its end when it is not there.
    std::array<ptrdiff_t, 256> new_index;
    // Indices of two frames cannot be compared directly, as each has its own palette. If red was 3
    // and is now 7, a pixel stays when it goes from 3 to 7. A missing colour maps to the table's
    // length, which no index equals. A colour listed twice maps to its first entry, which can only
    // make the rectangle larger.
    std::ranges::transform(writer.shown_colors, new_index.begin(), [&](uint32_t color) {
        return std::ranges::find(colors, color) - colors.begin();
    });

    vqRect changed;
    for (int32_t y = 0; y < writer.size.height; ++y) {
        const size_t row = static_cast<size_t>(y) * writer.size.width;
        const auto stays = [&](int32_t x) {
            return indices[row + x] == new_index[writer.shown_indices[row + x]];
        };
        // Trims the row from both ends: if only x = 3 and x = 6 change in a row of 10, left stops
        // at 3 and right at 7, a width of 4. In an unchanged row the two meet and the width is 0.
        int32_t left = 0;
        int32_t right = writer.size.width;
        while (left < right && stays(left))
            ++left;
        while (left < right && stays(right - 1))
            --right;
        changed = rect_unite(changed, {left, y, right - left, 1});
    }
    // A frame without a change still needs an image, for its delay.
    return changed.empty() ? vqRect{0, 0, std::min(writer.size.width, 2), 1} : changed;
}

vqGIFPatch changes_only(const vqGIFWriter& writer, const vqGIFIndexedFrame& frame,
                        const vqColorTable& colors) {
    // The same index that put_graphic_control names as transparent; the palette must not be empty.
    const auto unchanged = static_cast<uint8_t>(frame.colors.size() - 1);
    vqGIFPatch patch{changed_rect(writer, frame.indices, colors)};
    patch.indices.reserve(patch.rect.size().area());
    for (int64_t y = patch.rect.y; y < patch.rect.bottom(); ++y) {
        for (int64_t x = patch.rect.x; x < patch.rect.right(); ++x) {
            const size_t at = y * writer.size.width + x;
            const uint8_t index = frame.indices[at];
            // Pixels inside the rectangle are compared by colour, so equal colours count as
            // unchanged whatever their indices.
            const bool stays = colors[index] == writer.shown_colors[writer.shown_indices[at]];
            patch.indices.push_back(stays ? unchanged : index);
        }
    }
    return patch;
}

void put_graphic_control(vqByteWriter& out, const vqGIFIndexedFrame& frame) {
    const vqGIFDisposal disposal = frame.last_color == vqGIFLastColor::Transparent
                                       ? vqGIFDisposal::Background
                                       : vqGIFDisposal::Keep;
    const uint8_t flags = frame.last_color == vqGIFLastColor::Opaque ? 0 : GIF_HAS_TRANSPARENCY;
    out.u8(GIF_EXTENSION);
    out.u8(GIF_GRAPHIC_CONTROL);
    out.u8(4); // the sub-block's size
    // Transparent gives 2 << 2 | 1 = 9, Unchanged 1 << 2 | 1 = 5, and Opaque 1 << 2 = 4.
    out.u8(static_cast<uint8_t>(disposal) << GIF_DISPOSAL_SHIFT | flags);
    // Hundredths of a second, rounded down: 45 ms becomes 4.
    out.le16(static_cast<uint16_t>(frame.delay_ms / 10));
    // Written for an opaque frame too, where the cleared flag makes it meaningless.
    out.u8(static_cast<uint8_t>(frame.colors.size() - 1));
    out.u8(0);
}

void put_endless_loop(vqByteWriter& out) {
    constexpr std::string_view APPLICATION = "NETSCAPE2.0";
    out.u8(GIF_EXTENSION);
    out.u8(GIF_APPLICATION);
    out.u8(APPLICATION.size());
    out.put(APPLICATION);
    out.u8(3);   // the sub-block's size
    out.u8(1);   // it holds a loop count,
    out.le16(0); // which is: for ever
    out.u8(0);
}

void put_image(vqByteWriter& out, vqRect rect, vqByteView indices, const vqColorTable& colors,
               size_t color_count) {
    // The table's length must be a power of two: 5 colours need 3 bits and so 8 entries. One
    // colour is a case of its own, since bit_width(0) is 0.
    const int bits = color_count <= 2 ? 1 : std::bit_width(color_count - 1);
    out.u8(GIF_IMAGE);
    for (const int32_t field : {rect.x, rect.y, rect.width, rect.height})
        out.le16(field);
    out.u8(GIF_HAS_COLOR_TABLE | (bits - 1));
    for (const uint32_t color : std::span(colors).first(1 << bits)) {
        out.u8(color >> 16);
        // The low 16 bits, green and then blue.
        out.be16(color);
    }
    // GIF allows no code size below 2, even for two colours.
    const int min_code_size = std::max(bits, 2);
    out.u8(min_code_size);
    gif_lzw_encode(out, indices, min_code_size);
}

vqBytes file_header(vqSize size) {
    constexpr uint8_t FULL_GLOBAL_TABLE = 0xF7; // 256 colours of 8 bits a channel
    constexpr size_t GLOBAL_TABLE_BYTES = 3 * 256;
    constexpr std::string_view GREETING = "Amiga rules!"; // no frame uses the global table

    vqByteWriter header;
    header.put("GIF89a");
    header.le16(size.width);
    header.le16(size.height);
    header.u8(FULL_GLOBAL_TABLE);
    header.zeros(2); // background index and aspect ratio
    header.put(GREETING);
    header.zeros(GLOBAL_TABLE_BYTES - GREETING.size());
    return std::move(header.bytes);
}

} // namespace

vqResult<vqGIFWriterPtr> gif_open_writer(std::string_view name, vqSize size, vqWriting writing) {
    // The header and the descriptors store sides in 16 bits.
    if (size.empty() || size.width > UINT16_MAX || size.height > UINT16_MAX)
        return ERR_WRONG_USAGE;
    vqMediaOutput output = VQ_TRY(vqMediaOutput::create(name, writing));
    file_write(output.file, file_header(size));
    VQ_TRY(output.check());
    return vqGIFWriterPtr(std::make_unique<vqGIFWriter>(std::move(output), size).release());
}

vqError gif_write_frame(vqGIFWriter& writer, const vqGIFIndexedFrame& frame) {
    const vqColorTable colors = padded_colors(frame.colors);
    vqByteWriter out;
    put_graphic_control(out, frame);
    if (!writer.has_frames)
        put_endless_loop(out);
    // A patch needs an index free to mean unchanged and a picture that is still on show; otherwise
    // the whole frame is written.
    if (frame.optimize && frame.last_color == vqGIFLastColor::Unchanged &&
        !writer.shown_indices.empty()) {
        const vqGIFPatch patch = changes_only(writer, frame, colors);
        put_image(out, patch.rect, patch.indices, colors, frame.colors.size());
    } else {
        put_image(out, rect_of(writer.size), frame.indices, colors, frame.colors.size());
    }
    file_write(writer.output.file, out.bytes);

    writer.has_frames = true;
    writer.shown_indices.clear();
    writer.shown_colors = colors;
    // The full frame is remembered even if only a patch was written, since the next comparison
    // covers the whole screen. After a Transparent frame nothing is kept, so the next one goes out
    // whole.
    if (frame.last_color != vqGIFLastColor::Transparent)
        writer.shown_indices.assign(frame.indices.begin(), frame.indices.end());
    return writer.output.check();
}

vqError gif_close_writer(vqGIFWriterPtr writer) {
    file_putc(writer->output.file, GIF_TRAILER);
    return writer->output.close();
}
