// Cursors over bytes, for every file format.
//
// A reader never leaves its view: reading past the end gives zeros and marks the reader as failed
// for good, so a decoder can take a whole header and test once.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using vqBytes = std::vector<uint8_t>;
using vqByteView = std::span<const uint8_t>;

// Nothing is copied: the view points into the text's memory and is valid only as long as that is.
inline vqByteView bytes_of(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view text_of(vqByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether `text` stands at `offset` in `bytes`, wholly within them.
inline bool has_text_at(vqByteView bytes, size_t offset, std::string_view text) {
    // The offset is tested first because substr throws when it lies beyond the end. An offset
    // equal to the size is allowed, and there only an empty text matches.
    return offset <= bytes.size() && text_of(bytes).substr(offset).starts_with(text);
}

// The caller must provide sizeof(T) readable bytes; there is no check here. The bytes 12 34 in hex
// give 0x1234 in big order, where i = 0 takes the last byte, and 0x3412 in little order. The
// result does not depend on the machine's own byte order or on alignment.
template <std::unsigned_integral T>
constexpr T load_integer(const uint8_t* bytes, std::endian order) {
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(bytes[order == std::endian::big ? sizeof(T) - 1 - i : i]) << 8 * i;
    return value;
}

// The mirror of load_integer, with the same demand for sizeof(T) bytes of room.
template <std::unsigned_integral T>
constexpr void store_integer(uint8_t* bytes, T value, std::endian order) {
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[order == std::endian::big ? sizeof(T) - 1 - i : i] = (value >> 8 * i) & 0xFF;
}

// position_ never passes the end of the view, so the subtraction in remaining() cannot wrap. All
// movement goes through take(), which keeps that rule.
class vqByteReader {
public:
    explicit vqByteReader(vqByteView bytes) : bytes_(bytes) {}

    bool failed() const { return failed_; }
    bool at_end() const { return remaining() == 0; }
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    vqByteView rest() const { return bytes_.subspan(position_); }

    // Goes back to the start and skips forward, so that take() does the range check. A position
    // beyond the end fails and leaves the reader at the end, and a later good seek does not clear
    // the failure.
    void seek(uint64_t position) {
        position_ = 0;
        skip(position);
    }

    void skip(uint64_t count) { take(count); }

    // Exactly `count` bytes, or none.
    vqByteView take(uint64_t count) {
        // Compared with what remains, since position_ + count could overflow with a huge count
        // from a file.
        if (count > remaining()) {
            failed_ = true;
            // Moving to the end makes every later read of one byte or more fail too, instead of
            // picking up from the middle of a record.
            position_ = bytes_.size();
            return {};
        }
        position_ += count;
        return bytes_.subspan(position_ - count, count);
    }

    template <std::unsigned_integral T>
    T integer(std::endian order) {
        const vqByteView bytes = take(sizeof(T));
        // T has at least one byte, so an empty view can only mean that too few were left.
        return bytes.empty() ? 0 : load_integer<T>(bytes.data(), order);
    }

    uint8_t u8() { return integer<uint8_t>(std::endian::big); }
    uint16_t be16() { return integer<uint16_t>(std::endian::big); }
    uint32_t be32() { return integer<uint32_t>(std::endian::big); }
    uint16_t le16() { return integer<uint16_t>(std::endian::little); }
    uint32_t le32() { return integer<uint32_t>(std::endian::little); }

private:
    vqByteView bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};

// Builds a file's bytes by appending. The vector is public, so a caller can take it or patch bytes
// already written.
class vqByteWriter {
public:
    vqBytes bytes;

    // The view must not point into this writer's own bytes, because the vector may move them while
    // it grows.
    void put(vqByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    void put(std::string_view text) { put(bytes_of(text)); }
    void zeros(size_t count) { bytes.resize(bytes.size() + count); }

    template <std::unsigned_integral T>
    void integer(T value, std::endian order) {
        // Grows first and takes the address afterwards, since growing can move the storage.
        zeros(sizeof(T));
        store_integer(&bytes[bytes.size() - sizeof(T)], value, order);
    }

    void u8(uint8_t value) { bytes.push_back(value); }
    void be16(uint16_t value) { integer(value, std::endian::big); }
    void be32(uint32_t value) { integer(value, std::endian::big); }
    void le16(uint16_t value) { integer(value, std::endian::little); }
    void le32(uint32_t value) { integer(value, std::endian::little); }
};
