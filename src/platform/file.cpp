/*
 * Names are resolved to a byte range of a host file or to the clipboard, and each open handle gets
 * a stream with one position, one length and one buffer window. Reads fill that window and small
 * writes collect in it, so an operation that leaves the window, or changes between reading and
 * writing, first goes through empty_buffer. Write errors stick to the stream until file_close
 * turns them into an error. Whole-file creation writes to a spare that only a successful
 * file_close puts in place; dropping the handle removes the spare.
 */
#include "platform/file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/memory.h"
#include "base/text.h"
#include "host/paths.h"
#include "platform/debug.h"
#include "platform/dos.h"

namespace {

constexpr size_t BUFFER_SIZE = 16384;
// 16 << 20 is 16,777,216 bytes, the limit given to read_through for a file whose size does not
// tell its length.
constexpr int64_t MAX_MEASURED_BYTES = 16 << 20;

std::function<bool(vqByteView)> clipboard_writer;

} // namespace

// The buffer is a window on the stream that holds either bytes read ahead or bytes not written yet.
// The clipboard has no file behind it: its window is the whole stream.
struct vqFileHandle::Stream {
    enum class Kind { File, Chunk, Clipboard };

    Kind kind = Kind::File;
    std::string name;
    vqHostFile file;
    int64_t start = 0; // of a chunk, in the file
    int64_t length = 0;
    int64_t position = 0;

    vqBytes buffer;
    int64_t buffer_position = 0;
    // Holds for the buffer as a whole: it never mixes unwritten bytes with bytes read ahead.
    bool buffer_is_unwritten = false;

    // After a seek the stream reads little ahead, and more with each further fill, so that a reader
    // that seeks all the time does not pay for a whole buffer each time.
    static constexpr size_t FIRST_FILL_SIZE = 256;
    size_t fill_size = BUFFER_SIZE;

    bool writable = false;
    // Never reset, so one lost byte makes file_close fail however many later writes succeed.
    bool write_failed = false;
    bool failure_told = false; // by a write or a flush
    bool read_failed = false;

    // Of a whole file: what to remove if it stays unfinished, and what it then replaces.
    std::string unfinished;
    // Set only when a spare is in use. If it is empty while `unfinished` is not, the file is being
    // written under its own name and needs no replacing at the close.
    std::string replaced;

    // What a file whose size is not its length held when it was opened, which reads take in its
    // place.
    std::optional<vqBytes> copy;

    int64_t buffer_end() const { return buffer_position + std::ssize(buffer); }

    // The bytes from the position to the window's end. Unwritten bytes count as none, which makes
    // a reader call fill_buffer, and that writes them out before it reads.
    vqByteView read_ahead() const {
        if (buffer_is_unwritten || position < buffer_position || position >= buffer_end())
            return {};
        return vqByteView(buffer).subspan(position - buffer_position);
    }

    // Writes out what is pending and moves the window to the current position. The clipboard is
    // exempt, since clearing its buffer would lose the contents.
    void empty_buffer() {
        if (kind == Kind::Clipboard)
            return;
        // The flag falls before the write, so bytes that fail are dropped and not tried again.
        // Only write_failed is set here; failure_told waits until a caller gets to hear of it.
        if (std::exchange(buffer_is_unwritten, false))
            write_failed |= file.write_at(buffer_position, buffer) != buffer.size();
        buffer.clear();
        buffer_position = position;
    }

    // Unwritten bytes survive a seek: file_write compares the position with the window's end and
    // writes them out if the two no longer meet.
    void drop_read_ahead() {
        if (kind == Kind::Clipboard || buffer_is_unwritten)
            return;
        buffer.clear();
        fill_size = FIRST_FILL_SIZE;
    }

    // Reads at the stream's position without moving it; the callers do that. A failed read counts
    // as 0 bytes and sets read_failed.
    size_t fetch(std::span<uint8_t> target) {
        // Keeps a read from running into the bytes behind the chunk. The difference is not
        // negative, because file_seek stops at a chunk's length.
        if (kind == Kind::Chunk)
            target = target.first(std::min<uint64_t>(target.size(), length - position));
        if (copy) {
            // A whole file may be sought past its end, and subspan must not start beyond the copy.
            // With 500 bytes and position 900 the rest is empty, so the read meets the end.
            const vqByteView rest = vqByteView(*copy).subspan(std::min(position, length));
            const size_t count = std::min(rest.size(), target.size());
            std::ranges::copy(rest.first(count), target.begin());
            return count;
        }
        const std::optional<size_t> count = file.read_at(start + position, target);
        read_failed |= !count;
        return count.value_or(0);
    }

    // Reads at least `wanted` bytes ahead, if the file has them.
    bool fill_buffer(size_t wanted = 1) {
        if (kind == Kind::Clipboard)
            return false;
        // Must come before the resize: it saves pending bytes and sets buffer_position to the
        // position from which fetch then reads.
        empty_buffer();
        // After a seek, successive small reads fill 256, 512, 1024 and so on, reaching 16384 with
        // the seventh fill. A larger request is met at once: 1000 wanted right after a seek reads
        // 1000, not 256.
        buffer.resize(std::clamp(wanted, fill_size, BUFFER_SIZE));
        fill_size = std::min(2 * fill_size, BUFFER_SIZE);
        // Shrinks the window to what arrived, so that buffer_end never covers bytes that were not
        // read.
        buffer.resize(fetch(buffer));
        return !buffer.empty();
    }

    // Every write ends here. The position advances only by what was taken, and since the caller
    // receives the short count, the failure is told as well.
    size_t count_written(size_t count, size_t wanted) {
        write_failed |= count != wanted;
        failure_told |= count != wanted;
        position += count;
        length = std::max(length, position);
        return count;
    }

    size_t write_to_clipboard(vqByteView bytes) {
        // Subtracting on the right keeps the comparison from overflowing. A write that does not
        // fit is refused whole and leaves the contents unchanged.
        if (position > MAX_BLOCK_BYTES - std::ssize(bytes))
            return count_written(0, bytes.size());
        // Writing in the middle must not cut off the end: 3 bytes at position 4 of 10 leave 10,
        // while 8 bytes there make it 12.
        buffer.resize(std::max<size_t>(buffer.size(), position + bytes.size()));
        std::ranges::copy(bytes, buffer.begin() + position);
        return count_written(bytes.size(), bytes.size());
    }
};

using Stream = vqFileHandle::Stream;

// Runs for a handle dropped without file_close, and again at the end of file_close, where nothing
// is left to write or remove. Here a failed write goes unreported and clipboard contents are not
// handed over.
void vqFileHandle::Closer::operator()(Stream* stream) const {
    const std::unique_ptr<Stream> owned(stream);
    owned->empty_buffer();
    if (!owned->unfinished.empty()) {
        owned->file.close();
        host_remove(owned->unfinished);
    }
}

namespace {

vqFileHandle new_handle(Stream::Kind kind, std::string_view name, vqFileMode mode) {
    vqFileHandle handle;
    // The handle's pointer has its own deleter type, so it cannot take over the one from
    // make_unique directly.
    handle.stream.reset(std::make_unique<Stream>().release());
    handle.stream->kind = kind;
    handle.stream->name = name;
    handle.stream->writable = mode != vqFileMode::Read;
    return handle;
}

vqError open_failure(std::string_view name, vqFileMode mode) {
    return error_with_text(mode == vqFileMode::Read ? ERR_READ_FILE : ERR_WRITE_FILE, name);
}

vqResult<vqFileHandle> open_range(std::string_view name, const vqHostRange& range,
                                  vqFileMode mode) {
    // A range with a length is a chunk, even if that length is 0, and chunks are for reading only.
    if (range.length && mode != vqFileMode::Read)
        return open_failure(name, mode);
    std::optional<vqHostFile> file = vqHostFile::open(range.path, mode);
    if (!file)
        return open_failure(name, mode);
    vqFileHandle handle =
        new_handle(range.length ? Stream::Kind::Chunk : Stream::Kind::File, name, mode);
    Stream& stream = *handle.stream;
    stream.start = range.start;
    // The size is asked for before the next line moves the file away.
    stream.length = range.length.value_or(file->size());
    stream.file = std::move(*file);
    // A file whose size says nothing of what it holds is read through now, so that its length is
    // what every reader of the stream, and of the whole file, sees.
    if (mode == vqFileMode::Read && !range.length && !stream.file.size_is_length()) {
        stream.copy = stream.file.read_through(MAX_MEASURED_BYTES);
        if (!stream.copy)
            return open_failure(name, mode);
        stream.length = std::ssize(*stream.copy);
    }
    return handle;
}

// Takes a number that is not negative, and the separator after it.
std::optional<int64_t> take_number(std::string_view& text, char separator) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    text.remove_prefix(end - text.data());
    // The text has already moved past the digits, even on failure, so after a refusal the
    // remainder is of no use.
    if (error != std::errc() || number < 0 || !text.starts_with(separator))
        return std::nullopt;
    text.remove_prefix(1);
    return number;
}

// A spare file beside the one that it is to replace, with that file's sharing, comment and flags.
std::optional<vqFileHandle> open_spare(std::string_view name, const std::string& replaced) {
    constexpr int TRIES = 100;
    const std::string directory = host_parent_path(replaced);
    for (int number = 0; number < TRIES; ++number) {
        std::string spare = host_join_path(directory, text_format(".spare%d.part", number));
        if (!host_is_missing(spare) || host_file_kind(spare, vqLinks::Keep))
            continue;
        std::optional<vqHostFile> file = vqHostFile::open(spare, vqFileMode::Create);
        if (!file)
            return std::nullopt;
        vqFileHandle handle = new_handle(Stream::Kind::File, name, vqFileMode::Create);
        handle.stream->file = std::move(*file);
        host_share_like(spare, replaced);
        if (const std::optional<vqFileInfo> old = host_file_info(replaced)) {
            host_set_comment(spare, old->comment);
            host_set_attributes(spare, old->attributes);
        }
        // From here on, dropping the handle removes the spare.
        handle.stream->unfinished = std::move(spare);
        handle.stream->replaced = replaced;
        return handle;
    }
    return std::nullopt;
}

// Only an existing ordinary file gets a spare. Everything else, and a file for which no spare
// could be made, is opened under its own name.
vqResult<vqFileHandle> create_whole(std::string_view name, const std::string& path,
                                    vqUnfinished unfinished) {
    if (host_file_kind(path) == vqFileKind::File) {
        // The spare must replace the file that a link leads to; replacing `path` itself would put
        // an ordinary file where the link was.
        const std::optional<std::string> replaced = host_real_path(path);
        if (!replaced || !host_may_create(*replaced))
            return open_failure(name, vqFileMode::Create);
        if (std::optional<vqFileHandle> spare = open_spare(name, *replaced))
            return std::move(*spare);
    }
    vqFileHandle handle = VQ_TRY(open_range(name, {path}, vqFileMode::Create));
    // Asked after the opening, when a new file exists. Devices are not ordinary files and so are
    // never marked for removal.
    if (unfinished == vqUnfinished::Remove && host_file_kind(path) == vqFileKind::File)
        handle.stream->unfinished = path;
    return handle;
}

template <std::unsigned_integral T>
T read_integer(vqFileHandle& file, std::endian order) {
    uint8_t bytes[sizeof(T)];
    // A short read leaves the missing bytes at 0xFF: with the single byte 0x12 left, a 16-bit read
    // gives 0x12FF in big and 0xFF12 in little endian order.
    std::ranges::fill(bytes, 0xFF);
    file_read(file, bytes);
    return load_integer<T>(bytes, order);
}

template <std::unsigned_integral T>
void write_integer(vqFileHandle& file, T value, std::endian order) {
    uint8_t bytes[sizeof(T)];
    store_integer(bytes, value, order);
    // The count is not looked at, because the stream remembers a failure for file_close.
    file_write(file, bytes);
}

} // namespace

// ":::chunk100:50*song/Work:a/b" gives start 100, length 50, display name "song" and file
// "Work:a/b". Only the first slash separates, so the file's own name may contain more.
std::optional<vqChunkName> file_parse_chunk_name(std::string_view name) {
    if (!name.starts_with(CHUNK_NAME_PREFIX))
        return std::nullopt;
    name = text_until_nul(name).substr(CHUNK_NAME_PREFIX.size());
    const std::optional<int64_t> start = take_number(name, ':');
    const std::optional<int64_t> length = take_number(name, '*');
    const size_t slash = name.find('/');
    // Refusing a range whose end overflows lets fetch add the start and the position without a
    // check.
    if (!start || !length || *start > INT64_MAX - *length || slash == name.npos)
        return std::nullopt;
    return vqChunkName{*start, *length, std::string(name.substr(0, slash)),
                       std::string(name.substr(slash + 1))};
}

std::optional<vqHostRange> file_host_range(std::string_view name) {
    const std::optional<vqChunkName> chunk = file_parse_chunk_name(name);
    // The file inside a chunk name goes to host_path_of as it is; it is not parsed as another
    // chunk.
    const std::optional<std::string> path = host_path_of(chunk ? chunk->file : name);
    if (!path)
        return std::nullopt;
    return chunk ? vqHostRange{*path, chunk->start, chunk->length} : vqHostRange{*path};
}

vqResult<vqFileHandle> file_open(std::string_view name, vqFileMode mode) {
    name = text_until_nul(name);
    if (name == CLIPBOARD_NAME && mode == vqFileMode::Create && clipboard_writer)
        return new_handle(Stream::Kind::Clipboard, name, mode);
    const std::optional<vqHostRange> range = file_host_range(name);
    if (!range)
        return open_failure(name, mode);
    return open_range(name, *range, mode);
}

vqResult<vqFileHandle> file_open_host_path(const std::string& path, vqFileMode mode) {
    return open_range(host_name_of(path), {path}, mode);
}

vqResult<vqFileHandle> file_create_whole(std::string_view name, vqUnfinished unfinished) {
    name = text_until_nul(name);
    const std::optional<vqHostRange> range = file_host_range(name);
    // The clipboard, chunks and names without a host path take the ordinary way, which either
    // opens them or makes the error.
    if (name == CLIPBOARD_NAME || !range || range->length)
        return file_open(name, vqFileMode::Create);
    return create_whole(name, range->path, unfinished);
}

vqResult<vqFileHandle> file_create_whole_host_path(const std::string& path,
                                                   vqUnfinished unfinished) {
    return create_whole(host_name_of(path), path, unfinished);
}

vqError file_close(vqFileHandle& file, vqError failure) {
    // Taking the stream out leaves the handle closed, whatever the outcome, and a second close
    // returns VQ_OK.
    const auto stream = std::move(file.stream);
    if (!stream)
        return VQ_OK;
    stream->empty_buffer();
    // The clipboard's writer gets the contents only if every write succeeded. For a file, an error
    // reported by the close counts like a lost write.
    const bool closed = stream->kind == Stream::Kind::Clipboard
                            ? !stream->write_failed && clipboard_writer(stream->buffer)
                            : stream->file.close();
    bool complete = closed && !stream->write_failed;
    // The spare is closed by now, with all its bytes written. If the replacing fails, the old file
    // stays and the spare is removed below.
    if (complete && !stream->replaced.empty())
        complete = host_replace(stream->unfinished, stream->replaced);
    if (!complete && !stream->unfinished.empty())
        host_remove(stream->unfinished);
    // Otherwise the Closer, which runs when `stream` goes out of scope, would remove a finished
    // file that was written under its own name.
    stream->unfinished.clear();
    return complete ? VQ_OK : error_with_text(failure, stream->name);
}

// With 100 bytes ahead and 300 wanted, it copies 100, fills for at least 200 more and copies
// those. A count below the request means the end or an error, which file_read_failed tells apart.
size_t file_read(vqFileHandle& file, std::span<uint8_t> buffer) {
    Stream& stream = *file.stream;
    size_t done = 0;
    while (done < buffer.size()) {
        const std::span<uint8_t> rest = buffer.subspan(done);
        if (stream.read_ahead().empty()) {
            // A large remainder goes straight into the caller's memory, without a detour through
            // the buffer.
            if (rest.size() >= BUFFER_SIZE)
                return done + file_read_raw(file, rest);
            if (!stream.fill_buffer(rest.size()))
                break;
        }
        const vqByteView ahead = stream.read_ahead();
        const size_t count = std::min(ahead.size(), rest.size());
        std::memcpy(rest.data(), ahead.data(), count);
        stream.position += count;
        done += count;
    }
    return done;
}

size_t file_read_raw(vqFileHandle& file, std::span<uint8_t> buffer) {
    Stream& stream = *file.stream;
    // Pending writes must reach the file first, or the read would return what was there before
    // them.
    stream.empty_buffer();
    const size_t count = stream.fetch(buffer);
    stream.position += count;
    return count;
}

size_t file_write(vqFileHandle& file, vqByteView bytes) {
    Stream& stream = *file.stream;
    // After a failure nothing is buffered any more, so that each write tells its own fate.
    if (bytes.size() >= BUFFER_SIZE || stream.write_failed || !stream.writable ||
        stream.kind == Stream::Kind::Clipboard)
        return dos_write(file, bytes);
    // Only bytes that directly continue an unwritten window, and fit, may join it. With 16000
    // pending, 500 more would make 16500, over 16384, so the 16000 go out first.
    if (!stream.buffer_is_unwritten || stream.position != stream.buffer_end() ||
        stream.buffer.size() + bytes.size() > BUFFER_SIZE) {
        stream.empty_buffer();
        if (stream.write_failed)
            return stream.count_written(0, bytes.size());
    }
    stream.buffer.insert(stream.buffer.end(), bytes.begin(), bytes.end());
    stream.buffer_is_unwritten = true;
    // Counts as written although the bytes are only buffered; if they are lost later, a flush or
    // the close tells.
    return stream.count_written(bytes.size(), bytes.size());
}

size_t dos_write(vqFileHandle& file, vqByteView bytes) {
    Stream& stream = *file.stream;
    if (stream.kind == Stream::Kind::Clipboard)
        return stream.write_to_clipboard(bytes);
    // Bytes before these that get lost on the way out are this write's failure too.
    const bool failed_before = stream.write_failed;
    // Earlier bytes go out first, so that where both cover the same place the later write wins.
    stream.empty_buffer();
    if (stream.write_failed && !failed_before)
        return stream.count_written(0, bytes.size());
    return stream.count_written(stream.file.write_at(stream.position, bytes), bytes.size());
}

int file_getc(vqFileHandle& file) {
    Stream& stream = *file.stream;
    if (stream.read_ahead().empty() && !stream.fill_buffer())
        return -1;
    return stream.buffer[stream.position++ - stream.buffer_position];
}

void file_putc(vqFileHandle& file, uint8_t byte) { file_write(file, {&byte, 1}); }

bool file_flush(vqFileHandle& file) {
    file.stream->empty_buffer();
    file.stream->failure_told |= file.stream->write_failed;
    return !file.stream->write_failed;
}

bool file_write_failed(const vqFileHandle& file) { return file.stream->write_failed; }
bool file_failure_told(const vqFileHandle& file) { return file.stream->failure_told; }
bool file_read_failed(const vqFileHandle& file) { return file.stream->read_failed; }

int64_t file_seek(vqFileHandle& file, int64_t offset, vqSeek from) {
    constexpr int64_t FARTHEST = INT64_MAX / 4; // leaves room for the sums of later transfers
    Stream& stream = *file.stream;
    if (stream.kind == Stream::Kind::Clipboard && from == vqSeek::End) {
        plat_debug_print("Error: cannot use SEEK_END with clipboard!\n");
        return 0;
    }
    // None of these origins is negative, so the sums below cannot overflow. From position 10, an
    // offset of -25 is cut to -10 and lands on 0.
    const int64_t origin = from == vqSeek::Start ? 0
                           : from == vqSeek::End ? stream.length
                                                 : stream.position;
    const int64_t limit = stream.kind == Stream::Kind::Chunk ? stream.length : FARTHEST;
    // A range may end at the last 64-bit position, so the sum saturates.
    const int64_t target = offset >= 0 ? origin + std::min(offset, INT64_MAX - origin)
                                       : origin + std::max(offset, -origin);
    // Bytes read ahead may be stale by now, as another handle or program may have changed them.
    // Bytes not written yet stay where they are.
    stream.drop_read_ahead();
    return std::exchange(stream.position, std::clamp<int64_t>(target, 0, limit));
}

int64_t file_position(const vqFileHandle& file) { return file.stream->position; }
int64_t file_length(const vqFileHandle& file) { return file.stream->length; }
bool file_eof(const vqFileHandle& file) { return file.stream->position >= file.stream->length; }

using enum std::endian;

uint16_t file_read_be16(vqFileHandle& file) { return read_integer<uint16_t>(file, big); }
uint16_t file_read_le16(vqFileHandle& file) { return read_integer<uint16_t>(file, little); }
uint32_t file_read_be32(vqFileHandle& file) { return read_integer<uint32_t>(file, big); }
uint32_t file_read_le32(vqFileHandle& file) { return read_integer<uint32_t>(file, little); }

void file_write_be16(vqFileHandle& file, uint16_t value) { write_integer(file, value, big); }
void file_write_le16(vqFileHandle& file, uint16_t value) { write_integer(file, value, little); }
void file_write_be32(vqFileHandle& file, uint32_t value) { write_integer(file, value, big); }
void file_write_le32(vqFileHandle& file, uint32_t value) { write_integer(file, value, little); }

vqBytes file_read_bytes(vqFileHandle& file, int64_t count) {
    const Stream& stream = *file.stream;
    // A chunk may claim more than its file has.
    const int64_t end = stream.kind == Stream::Kind::Chunk
                            ? std::min(stream.length, stream.file.size() - stream.start)
                            : stream.length;
    // The lower bound of 0 covers a negative count, a position past the end and a chunk that
    // starts behind its file's end.
    vqBytes bytes = mem_alloc(std::max<int64_t>(std::min(count, end - stream.position), 0));
    bytes.resize(file_read(file, bytes));
    return bytes;
}

vqResult<vqBytes> file_read_all(std::string_view name) {
    vqFileHandle file = VQ_TRY(file_open(name));
    vqBytes bytes = file_read_bytes(file);
    // Without this, a read cut short by an error would pass for a shorter file.
    if (file_read_failed(file))
        return error_with_text(ERR_READ_FILE, name);
    return bytes;
}

vqError file_write_all(std::string_view name, vqByteView bytes) {
    vqFileHandle file = VQ_TRY(file_create_whole(name));
    // The result can be ignored: a failure stays in the stream, and file_close then returns it and
    // keeps an old file in place.
    dos_write(file, bytes);
    return file_close(file, ERR_WRITE_FILE);
}

std::string file_full_path(std::string_view name) {
    if (host_volume_length(name) > 0)
        return std::string(name);
    return dos_add_part(host_name_of(host_current_directory().value_or("")), name);
}

void file_set_clipboard_writer(std::function<bool(vqByteView)> writer) {
    clipboard_writer = std::move(writer);
}
