#include "media/gif/lzw.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/memory.h"

namespace {

constexpr int MAX_MIN_CODE_SIZE = 8;
constexpr int MAX_CODE_WIDTH = 12;
constexpr uint32_t TABLE_SIZE = 1 << MAX_CODE_WIDTH;

// The numbering of the codes, which both directions share.
struct vqCodeSpace {
    uint32_t clear;
    uint32_t end;
    uint32_t next; // the code that the next new string receives
    int width;

    explicit vqCodeSpace(int min_code_size)
        : clear(1u << min_code_size), end(clear + 1), next(clear + 2), width(min_code_size + 1) {}

    uint32_t mask() const { return (1u << width) - 1; }
    bool full() const { return next == TABLE_SIZE; }
};

class vqCodeReader {
public:
    explicit vqCodeReader(vqByteView bytes) : bytes_(bytes) {}

    std::optional<uint32_t> read(int width) {
        for (; count_ < width; count_ += 8) {
            if (position_ == bytes_.size())
                return std::nullopt;
            bits_ |= uint32_t{bytes_[position_++]} << count_;
        }
        const uint32_t code = bits_ & ((1u << width) - 1);
        bits_ >>= width;
        count_ -= width;
        return code;
    }

private:
    vqByteView bytes_;
    size_t position_ = 0;
    uint32_t bits_ = 0;
    int count_ = 0;
};

// Every string of the decoder's table has been output before, so it is kept as a place there.
struct vqOutputRun {
    uint32_t start = 0;
    uint32_t length = 0;
};

class vqCodeWriter {
public:
    void write(uint32_t code, int width) {
        bits_ |= code << count_;
        for (count_ += width; count_ >= 8; count_ -= 8, bits_ >>= 8)
            bytes_.push_back(bits_ & 0xFF);
    }

    void finish_as_sub_blocks(vqByteWriter& out) {
        constexpr size_t SUB_BLOCK_SIZE = 254;
        if (count_ > 0)
            bytes_.push_back(bits_ & 0xFF);
        for (vqByteReader rest(bytes_); !rest.at_end();) {
            const size_t size = std::min(rest.remaining(), SUB_BLOCK_SIZE);
            out.u8(static_cast<uint8_t>(size));
            out.put(rest.take(size));
        }
        out.u8(0);
    }

private:
    vqBytes bytes_;
    uint32_t bits_ = 0;
    int count_ = 0;
};

// The encoder's strings, each known by the code of its prefix and its last index.
class vqStringTable {
public:
    struct Slot {
        uint32_t key = 0;
        uint32_t code = 0; // 0 while the slot is empty
    };

    static uint32_t key_of(uint32_t prefix, uint8_t last) { return prefix << 8 | last; }

    // The slot that holds the string, or the empty one where it belongs.
    Slot& find(uint32_t key) {
        constexpr uint32_t GOLDEN_RATIO = 0x9E3779B1;
        uint32_t at = key * GOLDEN_RATIO >> (32 - SLOT_BITS);
        while (slots_[at].code != 0 && slots_[at].key != key)
            at = (at + 1) % slots_.size();
        return slots_[at];
    }

    void clear() { slots_.fill({}); }

private:
    static constexpr int SLOT_BITS = MAX_CODE_WIDTH + 1; // never more than half full
    std::array<Slot, 1 << SLOT_BITS> slots_;
};

} // namespace

std::optional<vqBytes> gif_lzw_decode(vqByteView codes, int min_code_size, int64_t count,
                                      vqLZWFullTable full_table) {
    // No byte of codes stands for more indices than the longest string has.
    if (min_code_size > MAX_MIN_CODE_SIZE || count > std::ssize(codes) * TABLE_SIZE)
        return std::nullopt;

    vqBytes output = mem_alloc(count + TABLE_SIZE); // the last string may overshoot
    std::array<vqOutputRun, TABLE_SIZE> strings;
    vqCodeReader reader(codes);
    vqCodeSpace space(min_code_size);
    vqOutputRun previous; // empty at the start and after a clear code

    for (uint32_t written = 0; written < count;) {
        const std::optional<uint32_t> code = reader.read(space.width);
        if (!code || *code == space.end)
            return std::nullopt;
        if (*code == space.clear) {
            space = vqCodeSpace(min_code_size);
            previous = {};
            continue;
        }
        if (space.full() && full_table == vqLZWFullTable::Damaged)
            return std::nullopt;
        if (previous.length > 0 && !space.full()) {
            strings[space.next++] = {previous.start, previous.length + 1};
            if ((space.next & space.mask()) == 0 && !space.full())
                ++space.width;
        }
        if (*code >= space.next)
            return std::nullopt;

        previous = {written, 1};
        if (*code < space.clear) {
            output[written] = static_cast<uint8_t>(*code);
        } else {
            // The newest string ends with the first index of this very copy, so that goes last.
            const vqOutputRun string = strings[*code];
            const uint32_t last = string.length - 1;
            std::memcpy(&output[written], &output[string.start], last);
            output[written + last] = output[string.start + last];
            previous.length = string.length;
        }
        written += previous.length;
    }
    output.resize(count);
    return output;
}

void gif_lzw_encode(vqByteWriter& out, vqByteView indices, int min_code_size) {
    vqStringTable table;
    vqCodeWriter writer;
    vqCodeSpace space(min_code_size);
    const auto write_string = [&](uint32_t code) {
        writer.write(code, space.width);
        if (space.next > space.mask() && space.width < MAX_CODE_WIDTH)
            ++space.width;
    };

    writer.write(space.clear, space.width);
    uint32_t current = indices.front();
    for (const uint8_t index : indices.subspan(1)) {
        const uint32_t key = vqStringTable::key_of(current, index);
        vqStringTable::Slot& slot = table.find(key);
        if (slot.code != 0) {
            current = slot.code;
            continue;
        }
        write_string(current);
        if (space.full()) {
            writer.write(space.clear, space.width);
            table.clear();
            space = vqCodeSpace(min_code_size);
        } else {
            slot = {key, space.next++};
        }
        current = index;
    }
    write_string(current);
    writer.write(space.end, space.width);
    writer.finish_as_sub_blocks(out);
}
