// IFF ANIM: a complete ILBM picture, then one FORM for each further frame, whose delta changes the
// bitplanes of an earlier one. As a rule that is the frame two back, so two sets of planes take
// turns. Only the byte vertical delta is known.

#include "media/anim/readers.h"
#include "media/iff/ilbm.h"
#include "media/size_limit.h"

namespace {

constexpr uint8_t BYTE_VERTICAL_DELTA = 5;
constexpr int64_t TICKS_PER_SECOND = 60;

// The operation lies at byte 0 of an ANHD chunk, the ticks at bytes 14 to 17 and the interleave at
// byte 18.
struct vqFrameHeader {
    uint8_t operation = 0;
    uint32_t ticks = 0;
    uint8_t interleave = 0; // 0: the planes take turns; 1: the delta is an exclusive or

    explicit vqFrameHeader(vqByteView chunk) {
        vqByteReader fields(chunk);
        operation = fields.u8();
        fields.skip(13); // mask, rectangle and absolute time
        ticks = fields.be32();
        interleave = fields.u8();
    }
};

// What lies below the plane's last row is dropped.
void apply_column(vqByteReader& delta, vqBitplanes& planes, int32_t plane, size_t column,
                  bool exclusive_or) {
    // A column is a count of operations, then the operations, each moving y down. For example, 02
    // 03 82 AA BB leaves rows 0 to 2 alone, then puts AA in row 3 and BB in row 4.
    constexpr uint8_t UNIQUE_BYTES = 0x80;
    int32_t y = 0;
    const auto put = [&](uint8_t value) {
        // y goes on counting below the last row and the operation's bytes are still read, because
        // the next column's data begins right behind this one's.
        if (y < planes.size.height) {
            uint8_t& byte = planes.bytes[planes.offset(plane, y) + column];
            byte = exclusive_or ? byte ^ value : value;
        }
        ++y;
    };
    for (int operations = delta.u8(); operations > 0; --operations) {
        const uint8_t operation = delta.u8();
        if (operation & UNIQUE_BYTES) {
            std::ranges::for_each(delta.take(operation - UNIQUE_BYTES), put);
        } else if (operation != 0) {
            y += operation;
        } else {
            // A zero operation is a run: 00 05 FF puts FF in five rows.
            const int count = delta.u8();
            const uint8_t value = delta.u8();
            for (int i = 0; i < count; ++i)
                put(value);
        }
    }
}

// False when the delta points outside itself.
bool apply_delta(vqByteView chunk, vqBitplanes& planes, bool exclusive_or) {
    vqByteReader offsets(chunk);
    for (int32_t plane = 0; plane < planes.count; ++plane) {
        const uint32_t offset = offsets.be32();
        // A zero offset marks a plane that this frame leaves as it is.
        if (offset == 0)
            continue;
        // One reader serves all columns of the plane: only the first is found by an offset, and
        // each later one starts where the column before it stopped.
        vqByteReader delta(chunk);
        delta.seek(offset);
        for (size_t column = 0; column < planes.row_bytes(); ++column)
            apply_column(delta, planes, plane, column, exclusive_or);
        // Some planes may already be changed here. decode() then leaves shown_ empty, so the next
        // call starts again from the key picture.
        if (delta.failed())
            return false;
    }
    return true;
}

// Unlike in a still picture, each row starts black and a modified channel's low bits are 0.
void iff_ham_to_argb(vqByteView codes, const vqILBMHeader& header, std::span<uint32_t> pixels) {
    constexpr int CHANNEL_SHIFTS[] = {0, 16, 8}; // for the controls 1 to 3: blue, red, green
    const int data_bits = header.ham_bits() - 2;
    for (size_t row = 0; row < codes.size(); row += header.size.width) {
        uint32_t color = 0;
        for (size_t at = row; at < row + header.size.width; ++at) {
            // With 6 bits, a code has 4 data bits: 0x2A is control 2 with data 0xA, so red becomes
            // 0xA0 while blue and green stay as in the pixel to the left.
            const int control = codes[at] >> data_bits;
            const uint32_t data = codes[at] & ((1 << data_bits) - 1);
            if (control == 0) {
                color = header.palette[data];
            } else {
                const int shift = CHANNEL_SHIFTS[control - 1];
                color = (color & ~(0xFFu << shift)) | data << (8 - data_bits) << shift;
            }
            pixels[at] = color;
        }
    }
}

std::vector<uint32_t> planes_to_pixels(const vqBitplanes& planes, const vqILBMHeader& header) {
    const vqBytes pens = iff_planar_to_chunky(planes);
    std::vector<uint32_t> pixels(pens.size());
    if (header.ham)
        iff_ham_to_argb(pens, header, pixels);
    else
        std::ranges::transform(pens, pixels.begin(),
                               [&](uint8_t pen) { return header.palette[pen]; });
    return pixels;
}

// What opening learns of a file.
struct vqAnimLayout {
    vqILBMHeader header;
    vqBitplanes key_planes;
    uint32_t key_ticks = 0;
    // Counts the key picture too, and may exceed what deltas can serve, as the file may declare it
    // itself.
    int32_t frame_count = 0;
    std::vector<vqFileRange> deltas; // the chunks of frame 1 and on, as far as they can be found
};

// Steps through the frames on two sets of planes. Going forwards costs one delta a frame; going
// back starts again from the key picture, as a delta keeps nothing of what it overwrites.
class vqILBMAnim final : public vqAnimFile {
public:
    // ticks_ is sized from the member layout_, as the parameter has been moved from by then, so
    // layout_ must stay declared before ticks_. front() needs at least one frame; read_layout
    // refuses a count of 0.
    vqILBMAnim(vqFileHandle file, vqAnimLayout layout)
        : file_(std::move(file)), layout_(std::move(layout)), ticks_(layout_.frame_count) {
        size = layout_.header.size;
        frame_count = layout_.frame_count;
        ticks_.front() = layout_.key_ticks;
    }

    // 6 ticks give 100 ms. Apart from the key picture's, a frame's delay is 0 until decode() has
    // reached that frame, since its ticks are read along with its delta.
    int32_t delay_ms(int32_t frame) const override {
        return saturate_to_int32(ticks_[frame] * int64_t{1000} / TICKS_PER_SECOND);
    }

    std::optional<std::vector<uint32_t>> decode(int32_t frame) override {
        // Until this succeeds, the planes belong to no frame.
        std::optional<int32_t> reached = std::exchange(shown_, std::nullopt);
        if (!reached || *reached > frame) {
            // Both sets become equal, so it doesn't matter which of them next_planes_ was left at.
            // The header is reset too, since a CMAP on the way may have changed its palette.
            header_ = layout_.header;
            planes_.fill(layout_.key_planes);
            reached = 0;
        }
        for (int32_t next = *reached + 1; next <= frame; ++next)
            if (!apply_frame(next))
                return std::nullopt;
        shown_ = frame;
        return planes_to_pixels(planes_[shown_planes_], header_);
    }

private:
    // Needs the planes to stand at the frame before. The walk stops at the DLTA, so the ANHD, and
    // any CMAP that is to count, must come before it.
    bool apply_frame(int32_t frame) {
        if (frame > std::ssize(layout_.deltas))
            return false;
        const vqBytes bytes = layout_.deltas[frame - 1].read_from(file_);
        std::optional<vqFrameHeader> frame_header;
        vqChunkWalker chunks = vqChunkWalker::iff(bytes);
        std::optional<vqChunk> chunk;
        while ((chunk = chunks.next()) && chunk->id != fourcc("DLTA")) {
            if (chunk->id == fourcc("ANHD")) {
                frame_header.emplace(chunk->body);
            } else if (chunk->id == fourcc("CMAP")) {
                header_.read(*chunk);
                header_.derive_half_bright_colors();
            }
        }
        if (!chunk || chunk->truncated() || !frame_header ||
            frame_header->operation != BYTE_VERTICAL_DELTA)
            return false;

        ticks_[frame] = frame_header->ticks;
        // With interleave 0 throughout, frame 1 changes one set, frame 2 the other, which still
        // holds the key picture, and frame 3 the first again, which holds frame 1. With any other
        // value the next delta goes to the set just changed.
        shown_planes_ = next_planes_;
        if (frame_header->interleave == 0)
            next_planes_ = 1 - next_planes_;
        return apply_delta(chunk->body, planes_[shown_planes_], frame_header->interleave == 1);
    }

    vqFileHandle file_;
    const vqAnimLayout layout_;
    std::vector<uint32_t> ticks_;

    std::optional<int32_t> shown_; // the frame that the header and the planes stand at
    vqILBMHeader header_;
    std::array<vqBitplanes, 2> planes_;
    size_t shown_planes_ = 0;
    size_t next_planes_ = 0;
};

vqByteView bytes_from(vqByteView file, size_t offset) {
    return file.subspan(std::min(offset, file.size()));
}

// Counted from the start of the walker's view, and rounded up to an even length: a body at 8 with
// 101 declared bytes ends at 110.
size_t padded_end(const vqChunk& chunk) {
    return chunk.offset + chunk.declared_size + chunk.declared_size % 2;
}

// Where the frame after the FORM at `form` begins. Some writers get a FORM's size wrong, so the
// end of its last needed chunk is tried too.
std::optional<size_t> next_form(vqByteView file, size_t form, size_t chunks_end) {
    const size_t form_end = form + padded_end(*vqChunkWalker::iff(file.subspan(form)).next());
    for (const size_t candidate : {form_end, chunks_end})
        if (text_of(bytes_from(file, candidate)).starts_with("FORM"))
            return candidate;
    return std::nullopt;
}

// 0 when anything but frames follows.
int32_t count_frames(vqByteView later_frames) {
    int32_t count = 1;
    for (vqChunkWalker forms = vqChunkWalker::iff(later_frames); const auto form = forms.next();) {
        if (form->id != fourcc("FORM"))
            return 0;
        ++count;
    }
    return count;
}

// Each range starts at the FORM's first chunk, not at the DLTA, because apply_frame also needs the
// ANHD and CMAP before it. The search ends at the first FORM without a DLTA; decoding a frame from
// there on fails.
std::vector<vqFileRange> find_deltas(vqByteView file, std::optional<size_t> form) {
    std::vector<vqFileRange> deltas;
    while (form) {
        const size_t start = *form + IFF_FORM_HEADER_SIZE;
        const auto delta = vqChunkWalker::iff(bytes_from(file, start)).find(fourcc("DLTA"));
        if (!delta)
            break;
        deltas.push_back({start, start + padded_end(*delta)});
        form = next_form(file, *form, deltas.back().end);
    }
    return deltas;
}

std::optional<vqAnimLayout> read_layout(vqByteView file) {
    constexpr size_t FIRST_FORM = IFF_FORM_HEADER_SIZE;
    constexpr size_t FIRST_CHUNK = FIRST_FORM + IFF_FORM_HEADER_SIZE;
    vqAnimLayout layout;
    vqILBMHeader& header = layout.header;
    vqChunkWalker chunks = vqChunkWalker::iff(bytes_from(file, FIRST_CHUNK));
    std::optional<vqChunk> chunk;
    while ((chunk = chunks.next()) && chunk->id != fourcc("BODY")) {
        if (chunk->id == fourcc("ANHD"))
            layout.key_ticks = vqFrameHeader(chunk->body).ticks;
        else if (chunk->id == fourcc("DPAN"))
            layout.frame_count = iff_anim_declared_frames(chunk->body);
        else
            header.read(*chunk);
    }
    // Waits until all chunks are read, as CAMG and CMAP may come in either order.
    header.derive_half_bright_colors();
    if (!chunk || header.size.empty() || header.plane_count > ILBM_MAX_PEN_PLANES ||
        std::max(header.size.width, header.size.height) > INT16_MAX ||
        !codec_size_is_plausible(header.size, file.size()))
        return std::nullopt;

    const auto second = next_form(file, FIRST_FORM, FIRST_CHUNK + padded_end(*chunk));
    // Without a DPAN, or when its count was not positive, the FORMs themselves are counted.
    if (second && layout.frame_count == 0)
        layout.frame_count = count_frames(file.subspan(*second));
    if (!second || layout.frame_count == 0)
        return std::nullopt;
    layout.deltas = find_deltas(file, second);
    layout.key_planes = vqBitplanes(header.size, header.plane_count);
    // Reads on from the BODY's start to the end of the file, so a declared size that is too small
    // doesn't cut the picture short. The result is not looked at: a key picture that ends early
    // still opens.
    iff_read_body(bytes_from(file, FIRST_CHUNK + chunk->offset), header, layout.key_planes);
    return layout;
}

} // namespace

int32_t iff_anim_declared_frames(vqByteView dpan) {
    vqByteReader fields(dpan);
    fields.skip(2); // version
    // The count is signed: 0xFFFF is -1 and becomes 0, which read_layout takes as not declared.
    return std::max<int32_t>(static_cast<int16_t>(fields.be16()), 0);
}

// Reads the whole file once to find the layout; each delta is later read from the file again by
// its range. Null when no layout is found.
std::unique_ptr<vqAnimFile> iff_anim_open(vqFileHandle file) {
    std::optional<vqAnimLayout> layout = read_layout(file_read_bytes(file));
    return layout ? std::make_unique<vqILBMAnim>(std::move(file), *std::move(layout)) : nullptr;
}
