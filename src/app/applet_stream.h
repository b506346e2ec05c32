// A cursor over an applet in its file, which trusts nothing that it reads.
//
// The first fault is remembered and every later read gives zero or nothing, so a section can be
// read whole and tested once. Offsets count from the applet's first byte.
#pragma once

#include <string>

#include "platform/file.h"

class vqAppletStream {
public:
    // The applet runs from `start` to the end of the file.
    vqAppletStream(vqFileHandle file, int64_t start);

    vqError error() const { return error_; }
    bool ok() const { return error_ == VQ_OK; }
    void fail(vqError error);

    int64_t size() const { return size_; }
    int64_t position() const { return position_; }

    // Fails unless the bytes lie inside the applet. An empty range lies anywhere.
    bool check_range(int64_t offset, int64_t length);

    void skip(int64_t count);
    vqBytes bytes(int64_t count);
    uint8_t u8();
    int32_t i16();
    int32_t i32();

    // Texts end at their first NUL; one of more than `limit` characters is refused.
    std::string text(size_t limit);
    std::string counted_text(size_t limit); // after a 16-bit length
    std::string text_at(int64_t offset, int64_t length, size_t limit);

private:
    void seek(int64_t position);
    bool claim(int64_t count);
    std::string sized_text(int64_t length, size_t limit);

    vqFileHandle file_;
    int64_t start_;
    int64_t size_;
    int64_t position_ = 0;
    vqError error_ = VQ_OK;
};
