/*
 * Turns the bytes of a module file into a vqModule and picks single cells out of its patterns.
 * mod_load checks that the patterns are all there and takes over the image; samples and cells stay
 * in it and are found by offset.
 */
#include "media/protracker/module.h"

#include <algorithm>

namespace {

constexpr int64_t TITLE_BYTES = 20;
constexpr int64_t SAMPLE_NAME_BYTES = 22;
constexpr int64_t ORDERS_OFFSET = 952;
constexpr int64_t PATTERNS_OFFSET = 1084;
constexpr int64_t CELL_BYTES = 4;
constexpr int64_t PATTERN_BYTES = MOD_ROWS * MOD_CHANNELS * CELL_BYTES;

// The file counts in 16-bit words: 3 becomes 6 bytes, or 6 << 14 as a place.
vqModPlace read_words(vqByteReader& reader) {
    return vqModPlace{reader.be16()} * 2 << MOD_FRACTION_BITS;
}

vqModSample read_sample_header(vqByteReader& reader) {
    vqModSample sample;
    reader.skip(SAMPLE_NAME_BYTES);
    sample.length = read_words(reader);
    sample.finetune = reader.u8() & 15;
    sample.default_volume = reader.u8();
    sample.loop_start = read_words(reader);
    sample.loop_length = read_words(reader);
    return sample;
}

} // namespace

std::optional<vqModule> mod_load(vqBytes image) {
    const int64_t size = std::ssize(image);
    if (size < PATTERNS_OFFSET)
        return std::nullopt;
    // Entries beyond the song's length count too.
    const int64_t patterns =
        std::ranges::max(std::span(image).subspan(ORDERS_OFFSET, MOD_ORDERS)) + 1;
    // With 5 as the highest entry there are 6 patterns of 1024 bytes, so samples start at 1084 +
    // 6144 = 7228.
    int64_t data = PATTERNS_OFFSET + patterns * PATTERN_BYTES;
    if (size < data)
        return std::nullopt;

    vqModule module{std::move(image)};
    vqByteReader reader(module.image);
    reader.skip(TITLE_BYTES);
    for (vqModSample& sample : std::span(module.samples).subspan(1)) {
        sample = read_sample_header(reader);
        sample.data = data;
        // Advances by the declared length, before the cut below, so that later samples keep their
        // places. A sample that starts beyond the file gets a negative length.
        data += sample.length >> MOD_FRACTION_BITS;
        sample.length = std::min(sample.length, (size - sample.data) << MOD_FRACTION_BITS);
    }
    module.song_length = std::min<int32_t>(reader.u8(), MOD_ORDERS);
    return module;
}

vqModCell mod_cell(const vqModule& module, int32_t song_pos, int32_t row, int32_t channel) {
    const int64_t pattern = module.image[ORDERS_OFFSET + song_pos];
    // The sample number is split between two bytes: 11 AC 2F 20 is period 0x1AC (428), sample 0x12
    // (18), effect 15, parameter 0x20.
    const uint8_t* bytes = &module.image[PATTERNS_OFFSET + pattern * PATTERN_BYTES +
                                         (row * MOD_CHANNELS + channel) * CELL_BYTES];
    return {.period = (bytes[0] & 15) << 8 | bytes[1],
            .sample_num = (bytes[0] & 0xF0) | bytes[2] >> 4,
            .effect = bytes[2] & 15,
            .param = bytes[3]};
}
