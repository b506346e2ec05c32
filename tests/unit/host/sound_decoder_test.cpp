/*
 * Decodes a generated FLAC from memory, once to its end and then with a stop at chosen moments.
 * The decoder pulls bytes through one callback and asks through another whether to stop; both
 * share the counters of one Decoding, so each run needs a new one.
 */
#include "host/audio/sound_decoder.h"

#include <cstring>

#include "unit/scratch_directory.h"

namespace {

using SoundDecoder = ScratchDirectory;

struct Decoding {
    explicit Decoding(std::string bytes) : bytes(std::move(bytes)) {}

    std::optional<vqSampleData> run(std::optional<int> stop_at_ask) {
        const auto read = [this](int64_t offset, std::span<uint8_t> buffer) {
            // Adds 1 for a read made once a stop was answered, and 0 before that.
            reads_after_stop += stopping;
            const size_t count = std::min(buffer.size(), bytes.size() - offset);
            std::memcpy(buffer.data(), bytes.data() + offset, count);
            return count;
        };
        // A stop, once given, stays given, and asks no longer counts. With stop_at_ask 2 the first
        // ask gives false and the second true; an empty stop_at_ask equals no count, so the
        // decoding runs to its end.
        const auto must_stop = [&] { return stopping = stopping || ++asks == stop_at_ask; };
        return host_decode_sound({std::ssize(bytes), read, must_stop}, INT64_MAX);
    }

    std::string bytes;
    int asks = 0;
    bool stopping = false;
    int reads_after_stop = 0;
};

TEST_F(SoundDecoder, StopsWhenAskedToAndReadsNoMore) {
    // A second at 44100 frames is read in 44 blocks or more, and asked about all along.
    ASSERT_EQ(std::system("sox -n -r 44100 -c 1 a.flac synth 1 sine 440"), 0);
    const std::string flac = contents_of("a.flac");
    const std::optional<vqSampleData> whole = Decoding(flac).run(std::nullopt);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->frames(), 44100);

    for (const int stop_at : {1, 2, 5, 40}) {
        SCOPED_TRACE(stop_at);
        Decoding decoding(flac);
        EXPECT_FALSE(decoding.run(stop_at));
        EXPECT_TRUE(decoding.stopping);
        EXPECT_EQ(decoding.reads_after_stop, 0);
    }
}

} // namespace
