// The stream through which the player reads and writes every file.
//
// Beside ordinary names it knows two virtual ones. ":::chunkSTART:LENGTH*NAME/FILE" is a byte range
// of another file, for reading: that is how whatever is linked into an applet is opened. And what
// is written to ":::clipboard" becomes the clipboard's contents when the stream is closed.
//
// A stream has one position for reading and writing, buffered or not; a seek forgets what was read
// ahead, so that what follows reads the file as it is then. It remembers a failed write, so a
// writer may put out a whole file unchecked and look only at what file_close says. One thread at a
// time uses a stream; functions that return a vqError are for the main thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/error.h"
#include "host/files.h"

constexpr std::string_view CHUNK_NAME_PREFIX = ":::chunk";
constexpr std::string_view CLIPBOARD_NAME = ":::clipboard";

enum class vqSeek { Current, Start, End };

// Closes itself, silently; whoever wrote to it calls file_close.
struct vqFileHandle {
    struct Stream;
    struct Closer {
        void operator()(Stream* stream) const;
    };

    std::unique_ptr<Stream, Closer> stream;

    bool is_open() const { return stream != nullptr; }
};

// Fails with ERR_READ_FILE (for vqFileMode::Read) or ERR_WRITE_FILE, and the name. A file opened
// for reading has the length that it holds: one whose size says nothing of that (see
// vqHostFile::size_is_length) is read through at once, without waiting, and the stream serves that
// copy; one of more than 16 MB, or one that cannot be read through, does not open.
vqResult<vqFileHandle> file_open(std::string_view name, vqFileMode mode = vqFileMode::Read);
vqResult<vqFileHandle> file_open_host_path(const std::string& path, vqFileMode mode);

// How a file that is being written comes to stand under its name.
enum class vqWriting {
    AsItGoes, // byte by byte
    Whole,    // through file_create_whole
};

// What becomes of a new file that file_close finds incomplete, or whose handle is dropped unclosed.
enum class vqUnfinished { Keep, Remove };

// A file that is written whole, as vqFileMode::Create opens it. An ordinary file of that name is
// replaced only by a complete one, so that a full disk or an abort leaves it as it was: the bytes
// go to a spare file beside it, which file_close puts in its place, with the old file's sharing,
// comment and flags, or else removes. A link keeps leading to it. New files, devices, the clipboard
// and files in a directory that takes no spare are written directly.
vqResult<vqFileHandle> file_create_whole(std::string_view name,
                                         vqUnfinished unfinished = vqUnfinished::Keep);
vqResult<vqFileHandle> file_create_whole_host_path(const std::string& path,
                                                   vqUnfinished unfinished);

// When anything that was written got lost, returns `failure` with the file's name as its text.
vqError file_close(vqFileHandle& file, vqError failure = ERR_SHORT_WRITE);

// These return the number of bytes transferred. The second pair bypasses the buffer.
size_t file_read(vqFileHandle& file, std::span<uint8_t> buffer);
size_t file_write(vqFileHandle& file, vqByteView bytes);
size_t file_read_raw(vqFileHandle& file, std::span<uint8_t> buffer);
size_t dos_write(vqFileHandle& file, vqByteView bytes);

// 0 to 255, or -1 at the end.
int file_getc(vqFileHandle& file);
void file_putc(vqFileHandle& file, uint8_t byte);

// False when this or any earlier write failed.
bool file_flush(vqFileHandle& file);
bool file_write_failed(const vqFileHandle& file);

// Whether a write or a flush has reported a failed write already. A read that forces out what was
// buffered has no such error of its own, so until the next flush or the close nobody may know.
bool file_failure_told(const vqFileHandle& file);

// Tells a read that was cut short by an error from one that met the end. Stays true.
bool file_read_failed(const vqFileHandle& file);

// Returns the previous position. The new one is never negative, nor past the end of a chunk.
int64_t file_seek(vqFileHandle& file, int64_t offset, vqSeek from = vqSeek::Start);
int64_t file_position(const vqFileHandle& file);
int64_t file_length(const vqFileHandle& file);
bool file_eof(const vqFileHandle& file);

// Bytes past the end read as 0xFF.
uint16_t file_read_be16(vqFileHandle& file);
uint16_t file_read_le16(vqFileHandle& file);
uint32_t file_read_be32(vqFileHandle& file);
uint32_t file_read_le32(vqFileHandle& file);

void file_write_be16(vqFileHandle& file, uint16_t value);
void file_write_le16(vqFileHandle& file, uint16_t value);
void file_write_be32(vqFileHandle& file, uint32_t value);
void file_write_le32(vqFileHandle& file, uint32_t value);

// At most `count` bytes from the position on; no more is allocated than the stream holds.
vqBytes file_read_bytes(vqFileHandle& file, int64_t count = INT64_MAX);

// A whole file at once. They fail with ERR_READ_FILE and ERR_WRITE_FILE, and the name.
vqResult<vqBytes> file_read_all(std::string_view name);
vqError file_write_all(std::string_view name, vqByteView bytes);

// The name as it reads from any directory. One that has a volume, or is virtual, stays as it is.
std::string file_full_path(std::string_view name);

// The parts of a ":::chunk" name.
struct vqChunkName {
    int64_t start = 0;
    int64_t length = 0;
    std::string display_name;
    std::string file;
};

// Nothing for any other name, and for a malformed one: its range must lie within the 64-bit
// positions.
std::optional<vqChunkName> file_parse_chunk_name(std::string_view name);

// Where the bytes of a name lie on the host, for a library or program that opens files itself.
struct vqHostRange {
    std::string path;
    int64_t start = 0;
    std::optional<int64_t> length; // nothing: the whole file
};

std::optional<vqHostRange> file_host_range(std::string_view name);

// Who takes what was written to ":::clipboard"; false is a failed write. Until there is one, that
// name does not open.
void file_set_clipboard_writer(std::function<bool(vqByteView)> writer);
