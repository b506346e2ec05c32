/*
 * Builds small four-channel modules in memory, loads them with mod_load and checks what mod_tick
 * and mod_render make of them. Most tests run a table of cases: a few cells become a module image,
 * the song advances tick by tick, and a channel field or the place in the song is compared along
 * the way. Other tests compare rendered frames, each a left and a right value. Playing changes the
 * module, so a test that needs one state twice copies it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "media/protracker/module.h"
#include "media/protracker/tables.h"

namespace {

using Values = std::vector<int32_t>;
using Samples = std::vector<int16_t>;

struct Cell {
    int32_t row = 0;
    int32_t period = 0;
    int32_t sample = 0;
    int32_t effect = 0; // with its parameter, as trackers show it
    int32_t channel = 0;
};

struct Sample {
    vqBytes data = vqBytes(2048, 127);
    uint8_t volume = 64;
    uint8_t finetune = 0;
    uint16_t loop_start = 0; // in bytes
    uint16_t loop_length = 2;
};

const std::vector<Sample> USUAL_SAMPLES = {{}, {.volume = 20, .finetune = 1}};

// Four order entries, all of the one pattern.
vqBytes image_of(const std::vector<Cell>& cells, std::vector<Sample> samples = USUAL_SAMPLES) {
    // The header always describes 31 samples, so the unused ones are written with no data. The
    // first pattern then begins at 20 + 31 * 30 + 1 + 129 + 4 = 1084.
    samples.resize(MOD_SAMPLES, {.data = {}});
    vqByteWriter writer;
    writer.zeros(20);
    for (const Sample& sample : samples) {
        writer.zeros(22);
        // Sizes and loop places are stored in words of two bytes, so 2048 bytes become 1024. The
        // default loop length of 2 bytes becomes 1, which in this format means no loop.
        writer.be16(sample.data.size() / 2);
        writer.u8(sample.finetune);
        writer.u8(sample.volume);
        writer.be16(sample.loop_start / 2);
        writer.be16(sample.loop_length / 2);
    }
    writer.u8(4);
    writer.zeros(129);
    writer.put("M.K.");
    writer.zeros(1024);
    for (const Cell& cell : cells) {
        // The sample number is split around the period. Sample 33 (0x21) with period 428 and
        // effect 0xC05 gives 0x21AC1C05.
        const uint32_t packed =
            (cell.sample & 0xF0) << 24 | cell.period << 16 | (cell.sample & 15) << 12 | cell.effect;
        store_integer(&writer.bytes[1084 + cell.row * 16 + cell.channel * 4], packed,
                      std::endian::big);
    }
    for (const Sample& sample : samples)
        writer.put(sample.data);
    return writer.bytes;
}

vqModule song(const std::vector<Cell>& cells, const std::vector<Sample>& samples = USUAL_SAMPLES) {
    return mod_load(image_of(cells, samples)).value();
}

// A field of the first channel after each tick.
Values trace(vqModule module, size_t ticks, int32_t vqModChannel::*field) {
    Values values;
    while (values.size() < ticks) {
        mod_tick(module);
        values.push_back(module.play.channels[0].*field);
    }
    return values;
}

// Moves the module on, so a second call continues where the first one ended.
Samples render(vqModule& module, size_t frames) {
    Samples samples(2 * frames);
    mod_render(module, samples);
    return samples;
}

struct Case {
    const char* what;
    std::vector<Cell> cells;
    Values expected;
};

TEST(Protracker, TablesFollowTheirCurves) {
    for (size_t i = 0; i < MOD_PERIODS.size(); ++i) {
        // The table has one block of notes per finetune, in the order 0 to 7, then -8 to -1. Block
        // 9 gives (9 + 8) % 16 - 8 = -7.
        const int finetune = static_cast<int>(i / MOD_NOTES + 8) % 16 - 8;
        const double semitones = i % MOD_NOTES + finetune / 8.0;
        EXPECT_NEAR(MOD_PERIODS[i], 856 * std::exp2(-semitones / 12), finetune % 8 ? 0.7 : 1.5)
            << i;
    }
    for (size_t i = 0; i < MOD_VIBRATO.size(); ++i)
        EXPECT_EQ(MOD_VIBRATO[i], std::floor(255 * std::sin(M_PI * i / 32))) << i;
}

// The arpeggio 0x037 sounds 7 semitones up, then 3, then the note itself. Slides leave a row's
// first tick alone and stop at 113 and 856: 127 falls by 4 to 115 and then only to 113. Portamento
// stops at its target, so 407 - 7 becomes 404. In the glissando the period slides to 412 and 396,
// but the notes 404 and 381 sound.
TEST(Protracker, PitchEffects) {
    // Vibrato 0x48F moves 8 table places a tick with depth 15: 180 * 15 / 128 gives 21 and 255 *
    // 15 / 128 gives 29, hence 449 and 457. Results round down, so the square wave of depth 1 adds
    // 1 but takes 2 away.
    const Case cases[] = {
        {"arpeggio", {{0, 428, 1, 0x037}}, {285, 360, 428, 285, 360, 428}},
        {"arpeggio at the top", {{0, 120, 1, 0x0F0}}, {120, 113, 120}},
        {"slide up", {{0, 127, 1, 0x104}}, {127, 123, 119, 115, 113, 113, 113}},
        {"slide down", {{0, 808, 1, 0x220}}, {808, 840, 856}},
        {"tone portamento, carried on by 5",
         {{0, 428, 1, 0xF03}, {1, 404, 0, 0x307}, {2, 0, 0, 0x500}},
         {428, 428, 428, 428, 421, 414, 414, 407, 404}},
        {"glissando",
         {{0, 428, 1, 0xE31}, {0, 0, 0, 0xF03, 1}, {1, 0, 0, 0x110}},
         {428, 428, 428, 428, 404, 381}},
        {"vibrato, and the way back", {{0, 428, 1, 0x48F}}, {428, 428, 449, 457, 449, 428, 428}},
        {"square vibrato, carried on by 6",
         {{0, 428, 1, 0xE42}, {0, 0, 0, 0xF03, 1}, {1, 0, 0, 0x4F1}, {2, 0, 0, 0x600}},
         {428, 428, 428, 428, 429, 429, 429, 429, 426, 428}},
        {"vibrato without a speed", {{0, 428, 1, 0x40F}}, {428, 428, 428}},
        {"fine slides are not limited", {{0, 113, 1, 0xE1F}}, {98, 98}},
        {"fine slide down", {{0, 428, 1, 0xE23}}, {431}},
        {"the sample's finetune", {{0, 428, 2}}, {425}},
        {"set finetune", {{0, 428, 2, 0xE58}}, {453}},
        {"a period that is no note", {{0, 1000, 1}}, {113}},
    };
    for (const auto& [what, cells, periods] : cases) {
        Values steps;
        // The cases name periods, while the channel holds a step per output frame. Period 428
        // becomes 1172874197 / 821760 = 1427, rounded down.
        for (const int32_t period : periods)
            steps.push_back(1172874197 / (period * 1920));
        EXPECT_EQ(trace(song(cells), steps.size(), &vqModChannel::step), steps) << what;
    }
}

TEST(Protracker, VolumeEffects) {
    // Sets one tick per row from the second channel, which leaves the first channel's effect
    // column free. Each expected value then stands for a row.
    const Cell FAST{0, 0, 0, 0xF01, 1};
    // Volumes end at 63, also for a sample of volume 64. Volume slides act from the first tick, so
    // 0xA0F starts with 63 - 15 = 48. Sample 33 does not exist and leaves the volume at 20.
    // Tremolo rounds down like vibrato: depth 4 adds 5 at the table value 180 and takes 6 away at
    // -180. A cut counts ticks across rows.
    const Case cases[] = {
        {"slide down", {{0, 428, 1, 0xA0F}}, {48, 33, 18, 3, 0, 0}},
        {"up wins", {{0, 428, 2, 0xAF1}}, {35, 50, 63}},
        {"set and fine",
         {FAST, {0, 428, 2, 0xC50}, {1, 0, 0, 0xEB5}, {2, 0, 0, 0xEA2}},
         {63, 58, 60}},
        {"only a sample number resets it",
         {FAST, {0, 428, 1, 0xC05}, {1, 428}, {2, 0, 2}, {3, 428, 33}},
         {5, 5, 20, 20}},
        {"tremolo", {{0, 428, 2, 0x784}}, {20, 25, 27, 25, 20, 14, 20}},
        {"ramp tremolo",
         {FAST,
          {0, 428, 2, 0xE71},
          {1, 0, 0, 0x7F4},
          {2, 0, 0, 0x700},
          {3, 0, 0, 0x700},
          {4, 0, 0, 0x700}},
         {20, 20, 23, 27, 15}},
        {"cut", {{0, 428, 1, 0xEC2}}, {63, 63, 0}},
        {"a cut in the next row", {FAST, {0, 428, 1, 0xEC2}}, {63, 63, 0}},
    };
    for (const auto& [what, cells, volumes] : cases)
        EXPECT_EQ(trace(song(cells), volumes.size(), &vqModChannel::out_volume), volumes) << what;
}

// Offset 0x902 starts at byte 2 * 256 = 512. The 0x903 stands without a note and is not
// remembered, so 0x900 goes back to 512. Portamento and a lone sample number leave the place as it
// is.
TEST(Protracker, WhereTheSampleStarts) {
    // The byte after each tick. Between ticks the test moves the channel to byte 1.
    const Case cases[] = {
        {"offset, and its memory",
         {{0, 0, 0, 0xF01, 1}, {0, 428, 1, 0x902}, {1, 0, 0, 0x903}, {2, 428, 0, 0x900}},
         {512, 1, 512}},
        {"retrigger", {{0, 428, 1, 0xE92}}, {0, 1, 0, 1, 0, 1, 1}},
        {"delay", {{0, 428, 1, 0xED2}}, {1, 1, 0, 1}},
        {"portamento", {{0, 428, 1, 0x301}}, {1}},
        {"a sample number alone", {{0, 0, 1}}, {1}},
    };
    for (const auto& [what, cells, expected] : cases) {
        vqModule module = song(cells);
        vqModPlace& pos = module.play.channels[0].pos;
        for (const int32_t byte : expected) {
            // Byte 1 is no start that a case expects, so a 1 after the tick shows that the tick
            // did not restart the sample.
            pos = 1 << MOD_FRACTION_BITS;
            mod_tick(module);
            EXPECT_EQ(pos >> MOD_FRACTION_BITS, byte) << what;
        }
    }
}

// The parameter of a break is read as decimal digits: 0xD32 leads to row 32. Row 64 does not exist
// and becomes row 0, and an entry past the fourth becomes entry 0. All entries share one pattern,
// so a break comes again in each of them. 0xE62 plays the loop two more times, and 0xEE2 holds the
// row for two more.
TEST(Protracker, TheWayThroughTheSong) {
    // 100 times the order entry plus the row that comes next, after each row.
    const Case cases[] = {
        {"break", {{0, 0, 0, 0xD32}}, {132, 133}},
        {"break too far, and the song's end", {{0, 0, 0, 0xD64}}, {100, 200, 300, 0}},
        {"jump and break", {{0, 0, 0, 0xB03}, {0, 0, 0, 0xD05, 1}}, {305}},
        {"jump too far", {{1, 0, 0, 0xB7F}}, {1, 0}},
        {"loop", {{1, 0, 0, 0xE60}, {2, 0, 0, 0xE62}}, {1, 2, 1, 2, 1, 2, 3}},
        {"loop to row 0", {{1, 0, 0, 0xE61}}, {1, 0, 1, 2}},
        {"two loops at entry 0", {{1, 0, 0, 0xE61}, {1, 0, 0, 0xE61, 1}}, {1, 0, 1, 2}},
        {"pattern delay", {{0, 0, 0, 0xEE2}}, {1, 1, 1, 2}},
        {"speed 0", {{0, 0, 0, 0xF00}}, {1, 2}},
    };
    for (const auto& [what, cells, expected] : cases) {
        vqModule module = song(cells);
        for (const int32_t place : expected) {
            // A new song has six ticks per row, and speed 0 must leave that unchanged.
            for (int tick = 0; tick < 6; ++tick)
                mod_tick(module);
            EXPECT_EQ(100 * module.play.song_pos + module.play.row, place) << what;
        }
    }
}

TEST(Protracker, LevelsSidesAndTiming) {
    // At tempo 250 a tick is 480 frames. The note is cut after two.
    vqModule module = song({{0, 428, 1, 0xEC2}, {0, 428, 2, 0xFFA, 2}});
    // The first tick comes only after 960 silent frames, a tick's length at the initial tempo of
    // 125.
    EXPECT_EQ(render(module, 960), Samples(1920, 0));
    const Samples sounding = render(module, 961);
    const int16_t left = 127 * 20 * 255 / 128;
    // The first channel is on the right, with 127 * 63 * 255 / 128 = 15939, and the third on the
    // left.
    EXPECT_EQ(Samples(sounding.begin(), sounding.begin() + 2), (Samples{left, 15939}));
    // Frame 960 is the last before the cut, and frame 961 is the first with the right side silent.
    EXPECT_EQ(Samples(sounding.end() - 4, sounding.end()), (Samples{left, 15939, left, 0}));
}

TEST(Protracker, LoopsAndTheSampleThatTakesOver) {
    const Sample once{.data = {1, 1, 1, 1}, .volume = 1};
    const Sample looped{.data = {64, 64, 64, 64}, .volume = 2, .loop_length = 4};
    const Sample other{.data = {32, 32, 32, 32}, .volume = 2, .loop_length = 4};
    vqModule module = song({{0, 428, 1, 0, 1}, {0, 428, 2}, {1, 0, 3}}, {once, looped, other});
    render(module, 2000);
    // The unlooped sample on the left has ended, while the looped one still gives 64 * 2 * 255 /
    // 128 = 255.
    EXPECT_EQ(render(module, 1), (Samples{0, 255}));
    render(module, 6000);
    // Row 1 begins at frame 960 + 6 * 960 = 6720. Its sample number has no note, yet the new
    // sample has taken over by frame 8001: 32 * 2 * 255 / 128 = 127.
    EXPECT_EQ(render(module, 1), (Samples{0, 127}));
}

TEST(Protracker, TheFilterSmoothsAStep) {
    vqModule module = song({{0, 428, 1, 0xE00}});
    render(module, 960);
    const Samples samples = render(module, 200);
    // The first two outputs of the two stages are b^2 and b^2 (3 + 2k) times the step.
    const double b = 0.20386, k = 0.59229;
    // An output frame is the mean of two filter steps, hence the sum b^2 (4 + 2k) halved, about
    // 1717.
    EXPECT_NEAR(samples[1], 15939 * b * b * (4 + 2 * k) / 2, 2);
    EXPECT_NEAR(samples.back(), 15939, 1);
}

TEST(Protracker, FunkInvertsTheLoopAndStaysInTheImage) {
    const Sample last{.data = vqBytes(6, 0x0F), .loop_start = 2, .loop_length = 4};
    vqModule module = song({{0, 428, 1, 0xEFF}}, {last});
    // The effect stands in row 0 only but works on through six rows. The loop ends with the image,
    // so a step too far would leave the buffer.
    for (int tick = 0; tick < 6 * 6; ++tick)
        mod_tick(module);
    EXPECT_EQ(vqBytes(module.image.end() - 6, module.image.end()),
              (vqBytes{0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0}));
}

TEST(Protracker, NeedsEveryPatternThatTheOrderListNames) {
    vqBytes image = image_of({}, {});
    EXPECT_TRUE(mod_load(image));
    // The last order entry counts although the song is only four entries long. Pattern 1 would
    // need another 1024 bytes.
    image[952 + 127] = 1;
    EXPECT_FALSE(mod_load(image));
    EXPECT_FALSE(mod_load(vqBytes(1000)));
}

TEST(Protracker, NoiseAsAModuleRendersTheSameInAnyPieces) {
    std::mt19937 random(1);
    for (int round = 0; round < 20; ++round) {
        vqBytes image(1084 + 2048 + random() % 5000);
        std::ranges::generate(image, [&] { return static_cast<uint8_t>(random()); });
        for (uint8_t& order : std::span(image).subspan(952, MOD_ORDERS))
            order %= 2;
        // Keeps the sample number below 32 and the period below 1024. The orders above are 0 or 1,
        // so the two patterns of 2048 bytes are enough.
        for (size_t cell = 1084; cell < 1084 + 2048; cell += 4)
            image[cell] &= 0x13;
        vqModule whole = mod_load(image).value();
        for (int tick = 0; tick < 5000; ++tick)
            mod_tick(whole);

        // The copy must share no state with the original, sample bytes included, since playing can
        // change them.
        vqModule pieces = whole;
        Samples joined = render(pieces, 777);
        std::ranges::copy(render(pieces, 19223), std::back_inserter(joined));
        EXPECT_TRUE(joined == render(whole, 20000));
    }
}

} // namespace
