#include "host/typeface.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

vqBytes installed_file(const std::string& name) {
    const std::optional<vqInstalledFace> face = host_find_typeface(name);
    if (!face)
        return {};
    std::ifstream file(face->path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What a glyph draws, and how far it moves the pen, as one text to compare.
std::string drawn(vqTypeface& face, uint8_t character, double size, bool antialiased) {
    const std::optional<vqHostGlyph> glyph = face.render(
        {.character = character, .width = size, .height = size, .antialiased = antialiased});
    if (!glyph)
        return "none";
    return testing::PrintToString(std::tuple{glyph->ink.x, glyph->ink.y, glyph->ink.width,
                                             glyph->ink.height, glyph->advance, glyph->pitch}) +
           std::string(glyph->rows.begin(), glyph->rows.end());
}

std::string drawn_in_every_way(vqTypeface& face, double size) {
    std::string all;
    for (const bool antialiased : {false, true})
        for (const uint8_t character : {'A', 'g', 'W', '@'})
            all += drawn(face, character, size, antialiased) + "|";
    // Another shape of the same size, which sets it anew.
    return all + drawn(face, 'A', size * 1.5, true) + drawn(face, 'A', size, false);
}

TEST(Typeface, OnlyTheMostRecentlyUsedSizesHoldFreeTypeState) {
    const vqBytes file = installed_file("DejaVu Sans");
    ASSERT_FALSE(file.empty());
    const size_t held_before = vqTypeface::live_sizes();
    std::vector<vqTypeface> faces;
    std::vector<std::string> first;
    size_t most_held = 0;
    for (int32_t size = 10; size < 10 + 3 * int32_t{vqTypeface::LIVE_SIZES}; ++size) {
        faces.push_back(*vqTypeface::open(file));
        first.push_back(drawn_in_every_way(faces.back(), size));
        most_held = std::max(most_held, vqTypeface::live_sizes() - held_before);
    }
    EXPECT_EQ(most_held, vqTypeface::LIVE_SIZES);
    EXPECT_NE(first[0], first[1]);
    // A size that had to let go makes it again, and draws and measures as it did.
    for (size_t index = 0; index < faces.size(); index += 7)
        EXPECT_EQ(drawn_in_every_way(faces[index], 10 + double(index)), first[index]) << index;

    // Sizes used in turn, fewer than the bound, all keep theirs.
    faces.resize(31);
    for (int round = 0; round < 2; ++round)
        for (vqTypeface& face : faces)
            drawn(face, 'A', 20, false);
    EXPECT_EQ(vqTypeface::live_sizes() - held_before, faces.size());
    faces.clear();
    EXPECT_EQ(vqTypeface::live_sizes(), held_before);
}

} // namespace
