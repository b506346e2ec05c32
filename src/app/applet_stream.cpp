#include "app/applet_stream.h"

#include <algorithm>

#include "base/text.h"

vqAppletStream::vqAppletStream(vqFileHandle file, int64_t start)
    : file_(std::move(file)), start_(start),
      size_(std::clamp<int64_t>(file_length(file_) - start, 0, INT32_MAX)) {
    seek(0);
}

void vqAppletStream::fail(vqError error) {
    if (ok())
        error_ = error;
}

bool vqAppletStream::check_range(int64_t offset, int64_t length) {
    if (length < 0 || (length > 0 && (offset < 0 || offset + length > size_)))
        fail(ERR_UNEXPECTED_EOF);
    return ok();
}

void vqAppletStream::seek(int64_t position) {
    position_ = position;
    file_seek(file_, start_ + position);
}

// Moves the position over bytes that the caller then reads from the file.
bool vqAppletStream::claim(int64_t count) {
    if (check_range(position_, count))
        position_ += count;
    return ok();
}

void vqAppletStream::skip(int64_t count) {
    if (claim(count))
        seek(position_);
}

vqBytes vqAppletStream::bytes(int64_t count) {
    if (!claim(count))
        return {};
    vqBytes bytes = file_read_bytes(file_, count);
    if (std::ssize(bytes) != count)
        fail(ERR_SHORT_READ);
    return bytes;
}

uint8_t vqAppletStream::u8() { return claim(1) ? static_cast<uint8_t>(file_getc(file_)) : 0; }

int32_t vqAppletStream::i16() { return claim(2) ? static_cast<int16_t>(file_read_be16(file_)) : 0; }

int32_t vqAppletStream::i32() { return claim(4) ? static_cast<int32_t>(file_read_be32(file_)) : 0; }

std::string vqAppletStream::text(size_t limit) {
    std::string text;
    while (const uint8_t character = u8()) {
        text += static_cast<char>(character);
        if (text.size() > limit)
            fail(ERR_NAME_TOO_LONG);
    }
    return text;
}

std::string vqAppletStream::sized_text(int64_t length, size_t limit) {
    if (!check_range(position_, length))
        return {};
    const int64_t head = std::min<int64_t>(length, limit + 1);
    std::string text(text_until_nul(text_of(bytes(head))));
    skip(length - head);
    if (text.size() > limit)
        fail(ERR_NAME_TOO_LONG);
    return text;
}

std::string vqAppletStream::counted_text(size_t limit) { return sized_text(i16(), limit); }

std::string vqAppletStream::text_at(int64_t offset, int64_t length, size_t limit) {
    if (length == 0 || !check_range(offset, length))
        return {};
    const int64_t resume = position_;
    seek(offset);
    std::string text = sized_text(length, limit);
    seek(resume);
    return text;
}
