/*
 * Finds the sample data in uncompressed sound files and turns it into 16-bit samples on demand.
 * snd_open_object picks a chunk walker by the first 12 bytes; the walker gathers the format and,
 * at the data chunk, moves the file handle into the object it returns. snd_decode reads from the
 * object's position and advances it, and snd_seek sets it. load_frames takes the same path for
 * samples, and hands the file to host_decode_sound when no object came back, which works because a
 * failed open leaves the handle with its caller.
 */
#include "media/sound/sound_object.h"

#include <array>

#include "base/chunks.h"
#include "base/memory.h"
#include "base/numbers.h"
#include "platform/waits.h"

namespace {

constexpr int64_t FORM_HEADER_BYTES = 12;
constexpr int64_t CHUNK_ID_BYTES = 4;
constexpr int64_t CHUNK_HEADER_BYTES = 8;

constexpr uint32_t VOICE_HEADER_BYTES = 20;
constexpr uint32_t BOTH_CHANNELS = 6; // in a CHAN chunk

constexpr uint32_t WAVE_FORMAT_BYTES = 16;
constexpr uint16_t WAVE_PCM = 1;

struct ChunkHeader {
    uint32_t id = 0;
    uint32_t size = 0;
    int64_t body = 0; // its offset in the file

    // Chunks start at even offsets: a body at 20 with size 5 ends at 26. The sum starts from the
    // 64-bit body, so even the largest size does not wrap. The result is always past the header,
    // so a walk from chunk to chunk moves forward and ends.
    int64_t end() const { return body + size + size % 2; }
};

// Leaves the file at the chunk's body. Bytes of the size that the file lacks read as 0xFF.
std::optional<ChunkHeader> read_chunk_header(vqFileHandle& file, int64_t offset,
                                             std::endian order) {
    // Only the id has to be there. A size cut off by the end of the file reads as a huge one, and
    // the next step of the walk then ends it.
    if (offset + CHUNK_ID_BYTES > file_length(file))
        return std::nullopt;
    file_seek(file, offset);
    const uint32_t id = file_read_be32(file);
    const uint32_t size = order == std::endian::big ? file_read_be32(file) : file_read_le32(file);
    return ChunkHeader{id, size, offset + CHUNK_HEADER_BYTES};
}

vqSoundObject object_of(vqFileHandle& file, vqSoundFileType type, vqSoundFormat format,
                        ChunkHeader data) {
    // With 1000 bytes in the file, a body at 100 and a claimed size of 5000, 900 are held. The
    // lower bound covers a body that would start past the end.
    const int64_t held = std::clamp<int64_t>(file_length(file) - data.body, 0, data.size);
    return {std::move(file), type, format, data.body, held};
}

std::optional<vqSoundObject> open_iff(vqFileHandle& file, vqSoundFileType type) {
    auto chunk = read_chunk_header(file, FORM_HEADER_BYTES, std::endian::big);
    if (!chunk || chunk->size != VOICE_HEADER_BYTES)
        return std::nullopt;
    vqSoundFormat format{.bits = type == vqSoundFileType::Iff16SV ? 16 : 8};
    file_seek(file, 12, vqSeek::Current); // the lengths of the one-shot and repeating parts
    format.frequency = file_read_be16(file);
    file_getc(file); // octaves
    if (const int compression = file_getc(file); compression != 0)
        return std::nullopt;

    // Goes by the chunk's end, not the file position, as the header above was read only in part.
    while ((chunk = read_chunk_header(file, chunk->end(), std::endian::big))) {
        if (chunk->id == fourcc("CHAN")) {
            format.channels = file_read_be32(file) == BOTH_CHANNELS ? 2 : 1;
            // The next chunk is looked for right after the four bytes just read.
            chunk->size = sizeof(uint32_t); // whatever it claims
        } else if (chunk->id == fourcc("BODY")) {
            // BODY ends the walk, so a CHAN chunk counts only when it comes first.
            vqSoundObject object = object_of(file, type, format, *chunk);
            // The split follows from the claimed size, not from the bytes held, since a truncated
            // file still has its right channel at the original place. For 16-bit stereo and a size
            // of 4000, that is 1000 frames, so the right channel starts 2000 bytes into the body.
            if (format.channels == 2)
                object.right_start =
                    chunk->body + int64_t{chunk->size} / format.frame_bytes() * format.bits / 8;
            return object;
        }
    }
    return std::nullopt;
}

std::optional<vqSoundFormat> read_wave_format(vqFileHandle& file, ChunkHeader chunk) {
    // Reading the tag here also moves the file on to the channel count, so the reads below depend
    // on this one.
    if (chunk.size != WAVE_FORMAT_BYTES || file_read_le16(file) != WAVE_PCM)
        return std::nullopt;
    vqSoundFormat format;
    format.channels = file_read_le16(file);
    format.frequency = static_cast<int32_t>(file_read_le32(file));
    file_seek(file, 6, vqSeek::Current); // bytes a second and a frame
    format.bits = file_read_le16(file);
    if ((format.channels != 1 && format.channels != 2) || (format.bits != 8 && format.bits != 16))
        return std::nullopt;
    return format;
}

std::optional<vqSoundObject> open_wave(vqFileHandle& file) {
    std::optional<vqSoundFormat> format;
    for (auto chunk = read_chunk_header(file, FORM_HEADER_BYTES, std::endian::little); chunk;
         chunk = read_chunk_header(file, chunk->end(), std::endian::little)) {
        if (chunk->id == fourcc("fmt ") && !(format = read_wave_format(file, *chunk)))
            break;
        if (chunk->id != fourcc("data"))
            continue;
        // The format has to come before the data; frames cannot be measured without it.
        if (!format || format->frequency == 0)
            break;
        return object_of(file, vqSoundFileType::Wave, *format, *chunk);
    }
    return std::nullopt;
}

int16_t sample_at(const vqSoundObject& object, const uint8_t* stored) {
    const bool is_wave = object.type == vqSoundFileType::Wave;
    // 8-bit WAVE samples are unsigned around 128, IFF ones are signed. Both are scaled to 16 bits:
    // a WAVE byte of 0 gives -32768, 128 gives 0 and 255 gives 32512.
    if (object.format.bits == 8)
        return static_cast<int16_t>((is_wave ? *stored - 128 : static_cast<int8_t>(*stored)) * 256);
    return static_cast<int16_t>(
        load_integer<uint16_t>(stored, is_wave ? std::endian::little : std::endian::big));
}

// Fills every `stride`th sample from those stored at `offset`, as far as the file goes.
void read_samples(vqSoundObject& object, int64_t offset, std::span<int16_t> samples,
                  size_t stride) {
    const size_t width = object.format.bits / 8;
    std::array<uint8_t, 8192> block;
    file_seek(object.file, offset);
    for (size_t index = 0; index < samples.size();) {
        // Rounds up, because the right channel's span starts one sample late: for four stereo
        // frames it has 7 elements, and (7 + 1) / 2 is still 4.
        const size_t missing = (samples.size() - index + stride - 1) / stride;
        // The block's size is a multiple of both sample widths, so a full block never splits a
        // sample.
        const size_t wanted = std::min(block.size(), missing * width);
        const size_t got = file_read(object.file, std::span(block).first(wanted));
        for (size_t at = 0; at + width <= got; at += width, index += stride)
            samples[index] = sample_at(object, &block[at]);
        // The rest keeps what the caller put there, which is the silence from snd_decode.
        if (got < wanted)
            return;
    }
}

vqResult<vqSampleData> load_frames(std::string_view name, int64_t frame_limit) {
    vqFileHandle file = VQ_TRY(file_open(name));
    if (std::optional<vqSoundObject> object = snd_open_object(file)) {
        // The limit lets snd_is_sample_file decode a single frame instead of the whole sound.
        const int64_t frames = std::min(object->frames(), frame_limit);
        if (frames == 0)
            return ERR_STREAM_AS_SAMPLE;
        vqSampleData data{object->format, mem_alloc<int16_t>(frames * object->format.channels)};
        snd_decode(*object, data.samples);
        return data;
    }

    const auto read = [&](int64_t offset, std::span<uint8_t> buffer) {
        file_seek(file, offset);
        return file_read(file, buffer);
    };
    // A long decoding ends at the break, as a busy script does.
    bool stopped = false;
    const auto must_stop = [&] { return stopped = plat_pump_if_due(); };
    std::optional<vqSampleData> data =
        host_decode_sound({file_length(file), read, must_stop}, frame_limit);
    // Tested before the data, so that a break is reported as one whatever the decoder returned.
    if (stopped)
        return ERR_USER_ABORT;
    if (data)
        return *std::move(data);
    return error_with_text(ERR_SAMPLE_FORMAT, name);
}

} // namespace

std::optional<vqSoundObject> snd_open_object(vqFileHandle& file) {
    file_seek(file, 0);
    // Bytes missing from a short file read as 0xFF, which matches none of the ids below.
    const uint32_t container = file_read_be32(file);
    file_read_be32(file); // its size
    const uint32_t type = file_read_be32(file);

    if (container == fourcc("FORM") && type == fourcc("8SVX"))
        return open_iff(file, vqSoundFileType::Iff8SVX);
    if (container == fourcc("FORM") && type == fourcc("16SV"))
        return open_iff(file, vqSoundFileType::Iff16SV);
    if (container == fourcc("RIFF") && type == fourcc("WAVE"))
        return open_wave(file);
    return std::nullopt;
}

int64_t snd_decode(vqSoundObject& object, std::span<int16_t> samples) {
    const vqSoundFormat format = object.format;
    // Only whole frames count: 7 elements hold 3 stereo frames, and the seventh is left untouched.
    const int64_t frames =
        std::min(std::ssize(samples) / format.channels, object.frames() - object.position);
    if (frames == 0)
        return 0;
    samples = samples.first(frames * format.channels);
    // Reading may stop early, and what it does not reach has to be silence.
    std::ranges::fill(samples, 0);

    // Separate channels are read one after the other and interleaved here, left into the even
    // elements and right into the odd ones. At frame 100 of a 16-bit sound, both skip 200 bytes
    // from their own start.
    if (object.right_start) {
        const int64_t skipped = object.position * format.bits / 8;
        read_samples(object, object.data_start + skipped, samples, 2);
        read_samples(object, *object.right_start + skipped, samples.subspan(1), 2);
    } else {
        read_samples(object, object.data_start + object.position * format.frame_bytes(), samples,
                     1);
    }
    // Moves on even over frames that could not be read, so a caller that decodes until 0 comes
    // back does reach the end.
    object.position += frames;
    return frames;
}

void snd_seek(vqSoundObject& object, int64_t frame) {
    // The frame just past the last is refused too; only decoding takes the position there.
    if (frame >= 0 && frame < object.frames())
        object.position = frame;
}

std::string_view snd_object_format_name(const vqSoundObject& object) {
    // In the order of vqSoundFileType, whose values are the indices.
    constexpr std::string_view NAMES[] = {"IFF 8SVX", "IFF 16SV", "RIFF WAVE"};
    return NAMES[static_cast<size_t>(object.type)];
}

int32_t snd_milliseconds(int64_t frames, int32_t frequency) {
    // Dividing as double keeps the part of a second: 22050 frames at 44100 give 500.
    return frequency > 0 ? to_int32_saturated(static_cast<double>(frames) / frequency * 1000) : 0;
}

vqResult<vqSampleData> snd_load_sample(std::string_view name) {
    return load_frames(name, INT64_MAX);
}

bool snd_is_sample_file(std::string_view name) { return static_cast<bool>(load_frames(name, 1)); }
