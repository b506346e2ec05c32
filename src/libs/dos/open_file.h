// The files that a script has open, and the two transfers through which all their data moves.
//
// The library keeps its own count of position and length, and never asks the stream again.
#pragma once

#include "platform/file.h"
#include "runtime/object_list.h"

enum vqOpenMode : int32_t { MODE_READWRITE = 1004, MODE_READ = 1005, MODE_WRITE = 1006 };

struct vqDosFile : vqListedObject {
    vqOpenMode mode = MODE_READ;
    int64_t position = 0;
    int64_t length = 0;
    vqFileHandle stream;

    int64_t remaining() const { return length - position; }
};

// Fails with ERR_OBJECT_NOT_FOUND for a handle and ERR_FILE_HANDLE_NOT_FOUND for a number.
vqResult<vqDosFile*> dos_find_file(vqObjectId id);

// The same, and then ERR_FILE_WRITE_ONLY or ERR_FILE_READ_ONLY when the mode does not allow it.
vqResult<vqDosFile*> dos_find_readable_file(vqObjectId id);
vqResult<vqDosFile*> dos_find_writable_file(vqObjectId id);

// Both obey SetIOMode and move the position by what was transferred. Writing fails with
// ERR_SHORT_WRITE; reading with ERR_READ_PAST_END, before anything is read, or with ERR_SHORT_READ.
vqError dos_file_write(vqDosFile& file, vqByteView bytes);
vqError dos_file_read(vqDosFile& file, std::span<uint8_t> buffer);

// ERR_READ_PAST_END too, before anything is allocated.
vqResult<vqBytes> dos_file_read_bytes(vqDosFile& file, int64_t count);

// A read that takes what is there even if it is too little, and only then fails with
// ERR_SHORT_READ.
vqError dos_file_read_available(vqDosFile& file, std::span<uint8_t> buffer);

// Numbers are big-endian in a file.
template <std::unsigned_integral T>
vqResult<T> dos_file_read_integer(vqDosFile& file) {
    uint8_t bytes[sizeof(T)];
    VQ_TRY(dos_file_read(file, bytes));
    return load_integer<T>(bytes, std::endian::big);
}

template <std::unsigned_integral T>
vqError dos_file_write_integer(vqDosFile& file, T value) {
    uint8_t bytes[sizeof(T)];
    store_integer(bytes, value, std::endian::big);
    return dos_file_write(file, bytes);
}

vqResult<double> dos_file_read_double(vqDosFile& file);
vqError dos_file_write_double(vqDosFile& file, double value);
