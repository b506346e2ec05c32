/*
 * Checks the basic helpers for numbers, rectangles, memory, text and binary data at the edges of
 * their ranges, where plain arithmetic or reading would overflow. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/chunks.h"
#include "base/geometry.h"
#include "base/memory.h"
#include "base/numbers.h"
#include "base/text.h"

using namespace std::literals;

// Fractions are cut off before the range is checked, so -2147483648.9 still fits. What does not
// fit becomes the lowest integer, whatever its sign. In these rows to_word keeps the low 32 bits,
// so 4294967297 gives 1, but negative values below the range give 0x80000000.
TEST(Numbers, EveryDoubleHasAnInteger) {
    const struct {
        double value;
        int32_t truncated;
        uint32_t word;
        int64_t wide;
    } cases[] = {
        {2.9, 2, 2, 2},
        {-1.9, -1, 0xFFFFFFFF, -1},
        {2147483647.9, INT32_MAX, 0x7FFFFFFF, INT32_MAX},
        {-2147483648.9, INT32_MIN, 0x80000000, INT32_MIN},
        {-2147483649.0, INT32_MIN, 0x80000000, -2147483649},
        {4294967295.0, INT32_MIN, 0xFFFFFFFF, 4294967295},
        {4294967297.0, INT32_MIN, 1, 4294967297},
        {-3e9, INT32_MIN, 0x80000000, -3000000000},
        {0x1p63, INT32_MIN, 0, INT64_MIN},
        {-0x1p63, INT32_MIN, 0x80000000, INT64_MIN},
        {1e19, INT32_MIN, 0, INT64_MIN},
        {-INFINITY, INT32_MIN, 0x80000000, INT64_MIN},
        {NAN, INT32_MIN, 0, INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_int32(c.value), c.truncated) << c.value;
        EXPECT_EQ(to_word(c.value), c.word) << c.value;
        EXPECT_EQ(to_int64(c.value), c.wide) << c.value;
    }
    // These also require the conversions to work at compile time.
    static_assert(to_int32(-2147483648.9) == INT32_MIN && to_int32(3e9) == INT32_MIN);
    static_assert(to_int64(-0x1p63) == INT64_MIN && to_int64(2.5) == 2);
    // Halves go to the even neighbour.
    EXPECT_EQ(rt_round_to_int(2.5), 2);
    EXPECT_EQ(rt_round_to_int(3.5), 4);
    EXPECT_EQ(rt_round_to_int(-2.5), -2);
}

TEST(Geometry, ClippingKeepsSourceAndTargetInStep) {
    // Horizontally, the source starts at -2, so both sides move by 2 and the target has 8 - 2 = 6
    // left. Vertically, the target starts at -3, so both move by 3 and the source has 20 - 8 = 12
    // left.
    const vqBlitArea area{{-2, 5}, {0, -3}, {100, 100}};
    EXPECT_EQ(area.clipped({10, 20}, {8, 50}), (vqBlitArea{{0, 8}, {2, 0}, {6, 12}}));
}

TEST(Geometry, ExtremeCoordinatesDoNotWrapIntoView) {
    EXPECT_TRUE(rect_intersect({INT32_MAX, 0, INT32_MAX, 9}, {0, 0, 9, 9}).empty());
    // In 32 bits the right edge would wrap to 2147483643 and seem to cover the other rectangle.
    EXPECT_TRUE(rect_intersect({INT32_MIN, 0, -5, 9}, {0, 0, 9, 9}).empty());
    EXPECT_TRUE((vqBlitArea{{INT32_MAX, 0}, {-5, 0}, {9, 9}}).clipped({9, 9}, {9, 9}).empty());
}

TEST(Memory, AbsurdSizesAreRefused) {
    EXPECT_THROW(mem_alloc(-1), std::bad_alloc);
    // 2^29 elements of four bytes are 2^31 bytes, one more than an int32_t can hold.
    EXPECT_THROW(mem_alloc<uint32_t>(int64_t{1} << 29), std::bad_alloc);
}

TEST(Text, ConvertsBetweenLatin1AndUtf8) {
    EXPECT_EQ(latin1_to_utf8("a\xE4\xA9"), "a\xC3\xA4\xC2\xA9");
    // The euro sign has no place in Latin-1 and becomes a question mark. Bytes that form no valid
    // sequence are passed through.
    EXPECT_EQ(utf8_to_latin1("a\xC3\xA4\xE2\x82\xAC\xE4!\xC3"), "a\xE4?\xE4!\xC3");
}

TEST(Bytes, AReaderStaysFailedPastItsEnd) {
    vqByteReader reader(bytes_of("\x01\x02\x03\x04\x05"));
    EXPECT_EQ(reader.be16(), 0x0102);
    EXPECT_EQ(reader.le16(), 0x0403);
    EXPECT_FALSE(reader.failed());
    // One byte is left, which is too few, so the read gives 0. Going back to the start does not
    // clear the failure.
    EXPECT_EQ(reader.be16(), 0);
    reader.seek(0);
    EXPECT_TRUE(reader.failed());
}

TEST(Chunks, SkipsPaddingAndCutsAnOverlongBody) {
    // The first body has an odd length and is followed by a padding byte. The second claims far
    // more than the two bytes that are there.
    auto walker = vqChunkWalker::iff(bytes_of("ONE \0\0\0\1x\0TWO \xFF\xFF\xFF\xFFyz"sv));
    EXPECT_EQ(text_of(walker.next()->body), "x");
    const auto second = walker.find(fourcc("TWO "));
    ASSERT_TRUE(second);
    EXPECT_EQ(text_of(second->body), "yz");
    EXPECT_TRUE(second->truncated());
    EXPECT_FALSE(walker.next());
}
