// Media tests run in a scratch directory, where ImageMagick and ffmpeg make and judge the files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "media/anim/anim_file.h"
#include "media/picture/decode.h"

using Pixels = std::vector<uint32_t>;

class MediaTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "velquorin-media-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The threads of ImageMagick crawl on a busy machine. Its own limit, not OpenMP's: with
        // OMP_NUM_THREADS set, some of its builds write a BMP's pixels out of place.
        setenv("MAGICK_THREAD_LIMIT", "1", 1);
        setenv("LC_ALL", "C.UTF-8", 1); // in the C locale its BMP reader gives other pixels
        scratch_ = pattern;
        std::filesystem::current_path(scratch_);
    }

    void TearDown() override {
        std::filesystem::current_path(scratch_.parent_path());
        std::filesystem::remove_all(scratch_);
    }

private:
    std::filesystem::path scratch_;
};

constexpr std::string_view FULL_DISK = "Root:dev/full";

// What a shell command prints. It must succeed.
inline std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    for (int c; (c = fgetc(pipe)) != EOF;)
        output += static_cast<char>(c);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return output;
}

inline vqBytes contents(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline void store(const std::string& name, vqByteView bytes) {
    std::ofstream(name, std::ios::binary) << text_of(bytes);
}

inline Pixels pixels_of_bgra(const std::string& bytes) {
    Pixels pixels;
    for (vqByteReader reader(bytes_of(bytes)); !reader.at_end();)
        pixels.push_back(reader.le32());
    return pixels;
}

inline Pixels without_alpha(Pixels pixels) {
    for (uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// Every frame, one after the other.
inline Pixels magick_pixels(const std::string& arguments) {
    return pixels_of_bgra(run("convert " + arguments + " -depth 8 BGRA:-"));
}

inline Pixels ffmpeg_pixels(const std::string& input) {
    return without_alpha(pixels_of_bgra(run("ffmpeg -v error -xerror " + input +
                                            " -vsync passthrough -pix_fmt bgra -f rawvideo -")));
}

inline Pixels noise(size_t count, uint32_t seed = 1) {
    std::mt19937 random(seed);
    Pixels pixels(count);
    std::ranges::generate(pixels, random);
    return pixels;
}

// The largest difference in any channel.
inline int distance(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (const int shift : {0, 8, 16, 24})
            largest = std::max(largest, abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    return largest;
}

// Empty when the frame fails.
inline Pixels frame_of(vqAnimFile& file, int32_t frame) {
    const vqResult<Pixels> pixels = anim_decode_frame(file, frame);
    return pixels ? *pixels : Pixels{};
}

// Asks for the frames forward, backward and in leaps; `all` holds them one after the other.
inline void expect_frames(vqAnimFile& file, const Pixels& all) {
    const int64_t area = file.size.area();
    const int32_t count = file.frame_count;
    ASSERT_EQ(std::ssize(all), area * count);
    const auto check = [&](int32_t frame) {
        const auto first = all.begin() + frame * area;
        EXPECT_EQ(frame_of(file, frame), Pixels(first, first + area)) << "frame " << frame;
    };
    for (int32_t frame = 0; frame < count; ++frame)
        check(frame);
    for (const int32_t frame : {count - 1, count / 2, 0, count - 1})
        check(frame);
}
