/*
 * Parses tagged text into runs, arranges them into blocks, draws those and measures the fonts
 * beneath. `lay_out` gives the runs and the line breaks, `arrange` passes the runs on to
 * text_arrange_runs, and EdgeDraw turns a block into a picture with a mask or an alpha channel.
 * The built-in font's fixed cells of 8 x 8 let positions be worked out by hand. The smooth tests
 * use an outline font, where only relations between results are checked.
 */
#include <gtest/gtest.h>

#include <set>

#include "base/text.h"
#include "scene/text/raster.h"

namespace {

// Every character of the built-in font is 8 x 8. A run reads "column,line:text".
std::string describe(const vqTextLayout& layout) {
    // The division drops what is less than a cell, so this suits text laid out on whole columns.
    std::string runs;
    for (const vqTextRun& run : layout.runs)
        runs += text_format("%d,%d:%s|", run.position.x / 8, run.position.y / 8, run.text.c_str());
    return runs;
}

// A failed parse marks the test as failed and gives an empty layout, so the caller can go on.
vqTextLayout lay_out(std::string_view text, const vqLayoutRules& rules = {}) {
    vqResult<vqTextLayout> layout = text_parse_format_tags(nullptr, text, rules);
    EXPECT_TRUE(layout) << text;
    return layout ? *layout : vqTextLayout{};
}

vqTextBlock arrange(std::string_view text, const vqLayoutRules& rules = {}) {
    return text_arrange_runs(lay_out(text, rules).runs, rules);
}

TEST(TextLayout, BreaksLinesAndReplaysTheBreaks) {
    const vqLayoutRules six_wide{.wrap_width = 48};
    // The pen starts at 8, so the stop at 8 is already reached and the first tab goes to 24,
    // column 3. After "a" the next stop is 48, the wrap width itself, so "b" starts a new line.
    const vqLayoutRules with_tabs{.start_x = 8, .wrap_width = 48, .tab_stops = {{8, 24, 48}}};
    // 48 pixels hold six columns. A space may hang over the edge, and a word longer than the line
    // stays whole. A word is one word across tags: "wo", "r" and "d" move down together. A tag
    // that changes nothing does not split a run. Without tab stops a tab becomes a space, and
    // centred lines lose their trailing spaces.
    const std::tuple<const char*, vqLayoutRules, const char*> cases[] = {
        {"a [[b]] c", {}, "0,0:a [b] c|"},
        {"[b] ] [[", {.tags_off = true}, "0,0:[b] ] [|"},
        {"a[/b]b[b][b]c[/ B ]d\te", {}, "0,0:ab|2,0:c|3,0:d e|"},
        {"ab cde f", six_wide, "0,0:ab cde |0,1:f|"},
        {"abcdefgh i", six_wide, "0,0:abcdefgh |0,1:i|"},
        {"abcd[u]efgh i", six_wide, "0,0:abcd|4,0:efgh|0,1:i|"},
        {"abc wo[u]r[/u]d e", six_wide, "0,0:abc |0,1:wo|2,1:r|3,1:d e|"},
        {"abc [u]word", six_wide, "0,0:abc |0,1:word|"},
        {"abc", {.start_x = 32, .wrap_width = 48}, "0,1:abc|"},
        {"a  \n[b]b[/b]  ", {.align = POSITION_CENTER}, "0,0:a|0,1:b|"},
        {"\ta\tb\tc", with_tabs, "3,0:a|0,1:b|3,1:c|"},
    };
    // The rules are copied, since the second pass changes them.
    for (auto [text, rules, runs] : cases) {
        const vqTextLayout layout = lay_out(text, rules);
        EXPECT_EQ(describe(layout), runs);
        // With the wrap width gone, the line breaks can come only from the recorded ones. The
        // rules point into `layout`, which has to outlive that pass.
        rules.replay = &layout.breaks;
        rules.wrap_width = 0;
        EXPECT_EQ(describe(lay_out(text, rules)), runs) << "replayed";
    }
}

TEST(TextLayout, RefusesBadTags) {
    // The name is read first, then its arguments, then the bracket, and the error tells how far
    // the parser got. "[edges]" counts as edge with a stray letter, whereas "[bold]" is not taken
    // for b. Sizes end at 64 for a shadow and 8 for an edge, and an edge of 0 is refused.
    const std::pair<const char*, vqError> cases[] = {
        {"x]y", ERR_TEXT_TAG_SYNTAX},
        {"[color=1][/color][/color]", ERR_TEXT_TAG_SYNTAX},
        {"[", ERR_UNKNOWN_TEXT_TAG},
        {"[bold]", ERR_UNKNOWN_TEXT_TAG},
        {"[b", ERR_CLOSE_SQUARE_EXPECTED},
        {"[edges]", ERR_CLOSE_SQUARE_EXPECTED},
        {"[/edge=1]", ERR_CLOSE_SQUARE_EXPECTED},
        {"[edge=1,2,3]", ERR_CLOSE_SQUARE_EXPECTED},
        {"[color=12abc]", ERR_CLOSE_SQUARE_EXPECTED},
        {"[color]", ERR_TEXT_TAG_ARGUMENTS},
        {"[color=\"red\"]", ERR_VALUE_EXPECTED},
        {"[shadow=1,", ERR_VALUE_EXPECTED},
        {"[color=$]", ERR_SYNTAX},
        {"[shadow=0,65]", ERR_WRONG_USAGE},
        {"[edge=0,9]", ERR_WRONG_USAGE},
        {"[edge=0,0]", ERR_WRONG_USAGE},
    };
    for (const auto& [text, error] : cases)
        EXPECT_EQ(text_parse_format_tags(nullptr, text, {}).error(), error) << text;
    // A size that the tag leaves out comes from the rules, and is held to the same limit.
    EXPECT_EQ(text_parse_format_tags(nullptr, "[edge=0]", {{.edge_size = 9}}).error(),
              ERR_WRONG_USAGE);
}

TEST(TextLayout, TagValuesStayInForceAndColoursNest) {
    const auto runs =
        lay_out("[color=1][ Color = %10 ]a[/color][shadow=0x7 , 9.9,262][/shadow][shadow=-1]b")
            .runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].style, vqTextStyle{.colour = 2});
    EXPECT_EQ(runs[1].style, (vqTextStyle{.flags = TEXT_NORMAL | TEXT_SHADOW,
                                          .colour = 1,
                                          .shadow_colour = 0xFFFFFFFF,
                                          .shadow_size = 9,
                                          .shadow_direction = SHDWWEST}));
}

TEST(TextBlock, HasRoomForShadowAndEdge) {
    EXPECT_EQ(arrange("[edge][shadow]a").area, (vqRect{-2, -2, 16, 17}));
    // A run here is 8 wide and 9 high, and the shadow adds 3 each way: 11 by 12.
    EXPECT_EQ(arrange("[shadow=0,3,200]a").area, (vqRect{0, 0, 11, 12}));
    // Without any run the area still has a width of 1 and the height of one line.
    EXPECT_EQ(arrange("\n").area, (vqRect{0, 0, 1, 8}));
    // A single line is measured from where it starts, so the 100 does not count. A second line
    // begins at 0, and the area then spans both: 100 + 24.
    EXPECT_EQ(arrange("abc", {.start_x = 100}).area.width, 24);
    EXPECT_EQ(arrange("abc\nd", {.start_x = 100}).area.width, 124);
    // 5000 lines of 8 and a last one of 9.
    EXPECT_EQ(arrange(std::string(5000, '\n') + "a").area.height, 40009);
}

TEST(TextBlock, AShadowThatAlignmentPushesOutIsCutOff) {
    const vqTextBlock block =
        arrange(std::string(20, 'a') + "\n[shadow=0,64][edge=0,8]_", {.align = POSITION_RIGHT});
    // The first line is 160 wide, so the last character starts at 160 - 8. The picture ends at
    // 168, which has room for the edge of 8 but not for the shadow's 64.
    EXPECT_EQ(block.runs[1].position.x, 152);
    EXPECT_EQ(EdgeDraw(block).size(), (vqSize{168, 97}));
}

TEST(TextBlock, ItalicsLeanAboutTheBaselineAndTheUnderlineDoesNot) {
    const vqPicture upright = EdgeDraw(arrange("|"));
    const vqPicture leaning = EdgeDraw(arrange("[i][u]|"));
    // The lowest slanted row moves one column left, so the picture begins one column before the
    // character.
    constexpr int32_t OVERHANG = 1;
    // One shift for each of the rows 0 to 6, from the top: two rows share a shift, so the slant is
    // one column in two rows.
    for (int32_t y = 0; const int32_t shift : {2, 2, 1, 1, 0, 0, -1}) {
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(leaning.mask->view().bit({OVERHANG + x + shift, y}),
                      upright.mask->view().bit({x, y}));
        ++y;
    }
    // Row 7 is the underline: eight solid columns without a shift, and nothing on either side.
    for (int32_t x = 0; x < leaning.size().width; ++x)
        EXPECT_EQ(leaning.mask->view().bit({x, 7}), x >= OVERHANG && x < OVERHANG + 8);
}

vqTextStyle smooth_style() {
    return {.flags = TEXT_ANTIALIAS, .font = *font_open_cached(TRUETYPE_DEFAULT, 20)};
}

TEST(TextBlock, ASmoothEdgeIsTheCoverageSummedOverASquare) {
    const vqPicture plain = EdgeDraw(arrange("Sg", {smooth_style()}));
    const vqPicture edged = EdgeDraw(arrange("[edge=0,2]Sg", {smooth_style()}));
    // An edge of 2 adds two pixels on each side.
    ASSERT_EQ(edged.size(), (vqSize{plain.size().width + 4, plain.size().height + 4}));
    for (int32_t y = 0; y < edged.size().height; ++y)
        for (int32_t x = 0; x < edged.size().width; ++x) {
            // An edge of 2 reaches over 5 x 5 pixels. The edged picture starts two pixels earlier,
            // so the square around x - 2 begins at x - 4. It can stick out of the plain picture,
            // which is why the loop goes by the size of the view that came back.
            const vqAlphaView square = plain.alpha->view().sub({x - 4, y - 4, 5, 5});
            int32_t sum = 0;
            for (int32_t i = 0; i < square.size.area(); ++i)
                sum += *square.at({i % square.size.width, i / square.size.width});
            // Two pixels of full coverage give 510 / 5 = 102, and five are enough for 255.
            ASSERT_EQ(*edged.alpha->view().at({x, y}), std::min(sum / 5, 255)) << x << "," << y;
        }
}

TEST(OutlineFont, AGrowingTextMeasuresAsItWouldAfresh) {
    const vqTextStyle style = smooth_style();
    EXPECT_LT(text_measure("AV", style).width,
              text_measure("A", style).width + text_measure("V", style).width)
        << "kerned";
    EXPECT_EQ(text_measure("\x01", style).width, 0) << "no glyph";

    const std::string_view text = "AVA To j";
    // Carried from call to call, so that each measurement can build on the one before. The text
    // has to grow at its end for that, as it does here by one character a time. Pairs such as "AV"
    // and "To" test the joint, where kerning depends on the character before.
    vqMeasuredPrefix prefix;
    for (size_t length = 1; length <= text.size(); ++length) {
        const vqTextExtent grown = text_measure(text.substr(0, length), style, &prefix);
        const vqTextExtent fresh = text_measure(text.substr(0, length), style);
        EXPECT_EQ(std::tie(grown.width, grown.min_x, grown.max_x, grown.min_y, grown.max_y),
                  std::tie(fresh.width, fresh.min_x, fresh.max_x, fresh.min_y, fresh.max_y));
    }
}

TEST(OutlineFont, ScalesEachWayByItself) {
    const vqTextStyle style = smooth_style();
    const vqTextExtent before = text_measure("H", style);
    font_set_scale(*style.font, {2.0, 1.5});
    // The height follows the vertical factor alone: 20 * 1.5.
    EXPECT_EQ(style.font->height, 30);
    EXPECT_NEAR(text_measure("H", style).width, before.width * 2, 1);
    EXPECT_NEAR(text_measure("H", style).min_y, before.min_y * 1.5, 1.5);
    // The font came from a cache, so a scale left on it could reach whoever opens the same size
    // next.
    font_set_scale(*style.font, {});
    EXPECT_EQ(text_measure("H", style).width, before.width);
}

TEST(BuiltinFont, EveryGraphicCharacterHasAGlyphOfItsOwn) {
    // Each glyph goes into a zeroed bitmap of its own, one byte a row, so equal vectors mean equal
    // glyphs.
    const auto glyph = [](char character) {
        vqBytes rows(8);
        font_render_text(font_builtin(), {.mask = {rows.data(), {8, 8}, 1}}, {}, {&character, 1},
                         0);
        return rows;
    };
    std::set<vqBytes> different;
    for (int character = 0; character < 256; ++character)
        different.insert(glyph(character));
    // Fewer than 256, because some share a glyph: the soft hyphen looks like the hyphen, the
    // no-break space is blank, and control characters such as \r and \x9F look the same.
    EXPECT_EQ(different.size(), 191u);
    EXPECT_EQ(glyph('\xA0'), vqBytes(8));
    EXPECT_EQ(glyph('\xAD'), glyph('-'));
    EXPECT_EQ(glyph('\r'), glyph('\x9F'));
}

} // namespace
