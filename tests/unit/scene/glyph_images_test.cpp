#include <gtest/gtest.h>

#include "scene/fonts/outline_font.h"

namespace {

// An image of so many bytes, each of them `fill`.
vqHostGlyph image_of(size_t bytes, uint8_t fill = 0) {
    return {.ink = {0, 0, 8, to_int32(bytes)}, .pitch = 1, .rows = vqBytes(bytes, fill)};
}

// What the store counts for an image of 1000 bytes.
size_t cost_of_one() {
    vqGlyphImages probe(SIZE_MAX);
    probe.add(*probe.new_table(), 1, image_of(1000));
    return probe.bytes();
}

// Glyphs 1 to `count`, of 1000 bytes each, filled with their number.
void fill(vqGlyphImages& images, vqGlyphImages::Table& table, uint8_t count) {
    for (uint8_t glyph = 1; glyph <= count; ++glyph)
        images.add(table, glyph, image_of(1000, glyph));
}

// The glyphs of 1 to 9 that the table holds, told by their fill.
std::string held(vqGlyphImages& images, vqGlyphImages::Table& table) {
    std::string glyphs;
    for (uint64_t glyph = 1; glyph <= 9; ++glyph)
        if (const std::optional<vqHostGlyph>* image = images.find(table, glyph))
            glyphs += char('0' + (*image)->rows[0]);
    return glyphs;
}

TEST(GlyphImages, TheLeastRecentlyUsedOfAllTablesMakeRoomForANewOne) {
    const size_t one = cost_of_one();
    vqGlyphImages images(8 * one);
    const std::shared_ptr<vqGlyphImages::Table> first = images.new_table();
    const std::shared_ptr<vqGlyphImages::Table> second = images.new_table();
    fill(images, *first, 4);
    images.add(*second, 5, image_of(1000, 5));
    images.add(*second, 6, image_of(1000, 6));
    images.add(*first, 7, image_of(1000, 7));
    images.add(*second, 8, image_of(1000, 8));
    EXPECT_EQ(images.bytes(), 8 * one);

    images.find(*first, 2);
    images.find(*first, 1);
    // Room for the new one and a quarter of the budget: 3, 4 and 5 are the oldest.
    EXPECT_EQ(images.add(*second, 9, image_of(1000, 9))->rows, vqBytes(1000, 9));
    EXPECT_EQ(images.bytes(), 6 * one);
    EXPECT_EQ(held(images, *first), "127");
    EXPECT_EQ(held(images, *second), "689");
}

TEST(GlyphImages, TablesKeepTheirOwnAndAMissingGlyphIsHeldToo) {
    vqGlyphImages images(SIZE_MAX);
    const std::shared_ptr<vqGlyphImages::Table> first = images.new_table();
    const std::shared_ptr<vqGlyphImages::Table> second = images.new_table();
    images.add(*first, 'a', image_of(10, 1));
    images.add(*second, 'a', std::nullopt);
    ASSERT_TRUE(images.find(*first, 'a') && *images.find(*first, 'a'));
    EXPECT_EQ((*images.find(*first, 'a'))->rows, vqBytes(10, 1));
    ASSERT_TRUE(images.find(*second, 'a'));
    EXPECT_FALSE(*images.find(*second, 'a'));
    EXPECT_FALSE(images.find(*second, 'b'));
}

TEST(GlyphImages, ATableThatGoesTakesItsImagesOutOfTheCount) {
    const size_t one = cost_of_one();
    vqGlyphImages images(4 * one);
    std::shared_ptr<vqGlyphImages::Table> gone = images.new_table();
    fill(images, *gone, 3);
    gone.reset();
    const std::shared_ptr<vqGlyphImages::Table> table = images.new_table();
    fill(images, *table, 2);
    EXPECT_EQ(images.bytes(), 2 * one);
    EXPECT_EQ(held(images, *table), "12");
}

TEST(GlyphImages, AnImageBeyondTheBudgetIsHeldAloneUntilTheNext) {
    const size_t one = cost_of_one();
    vqGlyphImages images(4 * one);
    const std::shared_ptr<vqGlyphImages::Table> table = images.new_table();
    fill(images, *table, 3);
    EXPECT_EQ(images.add(*table, 4, image_of(10000, 4))->rows, vqBytes(10000, 4));
    EXPECT_EQ(held(images, *table), "4");
    images.add(*table, 5, image_of(1000, 5));
    EXPECT_EQ(held(images, *table), "5");
    EXPECT_EQ(images.bytes(), one);
}

// The coverage of "Ag" in the default outline font, at the top left of a plane.
vqBytes drawn(int32_t size) {
    const vqFont& font = **font_open_cached(TRUETYPE_DEFAULT, size);
    const vqSize plane{2 * size, size};
    vqBytes coverage(plane.area());
    font_render_text(font, {.alpha = {coverage.data(), plane, plane.width}}, {}, "Ag",
                     TEXT_ANTIALIAS);
    return coverage;
}

TEST(OutlineFont, SizesOfOneFaceDrawAlikeWhateverWasDrawnBetween) {
    constexpr size_t BUDGET = 16 << 20;
    const int32_t sizes[] = {13, 30, 31};
    std::vector<vqBytes> first;
    for (const int32_t size : sizes)
        first.push_back(drawn(size));
    // Far more than the budget, from the same face: the first images have gone.
    for (int32_t size = 200; size <= 600; size += 2)
        drawn(size);
    EXPECT_LE(outline_font_glyph_images().bytes(), BUDGET);
    for (size_t index = 0; index < std::size(sizes); ++index)
        EXPECT_EQ(drawn(sizes[index]), first[index]) << sizes[index];
}

} // namespace
