/*
 * Turns command-line words into options and display settings and checks the result or the first
 * error. Each word goes through app_shell_argument, app_match_arguments sorts the words into known
 * options, unknown ones and a file name, and app_apply_options then fills in vqOptions and
 * vqDisplaySettings. An error in matching ends the work before anything is applied. The last test
 * checks the format of link lists, which does not depend on these steps.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/link_list.h"

namespace {

struct Parsed {
    vqOptions options;
    vqDisplaySettings display;
    vqError error = VQ_OK;
};

// The options passed in are what is known before the words are read, such as the program's path,
// and they are the starting point for the result.
Parsed parse_words(const std::vector<std::string>& words, vqOptions options = {}) {
    std::vector<vqArgument> arguments;
    for (const std::string& word : words)
        arguments.push_back(app_shell_argument(word));
    const auto line = app_match_arguments(arguments);
    Parsed parsed{options};
    parsed.error = line ? app_apply_options(*line, parsed.options, parsed.display) : line.error();
    return parsed;
}

// The applet's name, then these words.
Parsed parse(const std::string& text) {
    // The text is split at white space alone, and quotes stay part of their word. A word with a
    // space in it has to go through parse_words.
    std::istringstream stream("game.vqa " + text);
    return parse_words({std::istream_iterator<std::string>(stream), {}});
}

} // namespace

TEST(Options, Refusals) {
    // A word with a leading dash is not taken as a value, so -PICXPOS -5 fails, while
    // -PICXPOS="-5" is accepted. -QUIET takes no value, which leaves the 1 as a second file name.
    const std::pair<const char*, vqError> cases[] = {
        {"second.vqa", ERR_WRONG_ARGUMENTS},
        {"-DEPTH", ERR_WRONG_ARGUMENTS},
        {"-DEPTH -QUIET", ERR_WRONG_ARGUMENTS},
        {"-PICXPOS -5", ERR_WRONG_ARGUMENTS},
        {"-DEPTH=\"8", ERR_WRONG_ARGUMENTS},
        {"-QUIET 1", ERR_WRONG_ARGUMENTS},
        {"-AUTOSCALE -LAYERSCALE", ERR_WRONG_ARGUMENTS},
        {"-OWNSCREEN -FULLSCREEN", ERR_WRONG_ARGUMENTS},
        {"-FULLSCREEN -FAKEFULLSCREEN", ERR_WRONG_ARGUMENTS},
        {"-DEPTH deep", ERR_VALUE_EXPECTED},
        {"-MASTERVOLUME $", ERR_SYNTAX},
        {"-BACKFILL PLAID -STARTCOLOR 0", ERR_BACKFILL},
        {"-BACKFILL COLOR", ERR_BACKFILL},
        {"-BACKFILL RAINBOW -STARTCOLOR 0", ERR_BACKFILL},
        {"-BACKFILL TEXTURE", ERR_BACKFILL},
        {"-BACKFILL PICTURE -BRUSH 1 -BRUSHFILE a", ERR_BACKFILL},
        {"-PUBSCREEN Elsewhere", ERR_PUBLIC_SCREEN_NOT_FOUND},
        {"-EXETYPE AROS+", ERR_UNKNOWN_EXECUTABLE_TYPE},
        {"-EXETYPE MACOS8", ERR_UNKNOWN_EXECUTABLE_TYPE},
        {"-COMPILE out -LINKFONTS no-such-list", ERR_READ_FILE},
        // The first failing step decides, wherever its option stands.
        {"-EXETYPE x -BACKFILL x", ERR_BACKFILL},
        {"-FULLSCREEN -FAKEFULLSCREEN -EXETYPE x", ERR_UNKNOWN_EXECUTABLE_TYPE},
        // These are not even read without the option that they go with.
        {"-LINKFILES no-such-list -SCALEWIDTH wide -STARTCOLOR red", VQ_OK},
    };
    // The combined rows fix the order of the steps: the backfill is checked before the executable
    // types, and those before the clash of two screen modes.
    for (const auto& [text, error] : cases)
        EXPECT_EQ(parse(text).error, error) << text;
    EXPECT_EQ(parse("-x " + std::string(4090, 'a')).error, ERR_WRONG_ARGUMENTS);
    EXPECT_EQ(parse("-BACKFILL TEXTURE -BRUSHFILE " + std::string(1028, 'a')).error,
              ERR_NAME_TOO_LONG);
}

TEST(Options, WhichDisplayModeWins) {
    using enum vqDisplayMode;
    // The order of the words does not matter. A public screen wins over -OWNSCREEN and gives a
    // window, but -FAKEFULLSCREEN wins over the public screen. -WINDOW gives way to the modes it
    // is combined with here.
    const std::pair<const char*, vqDisplayMode> cases[] = {
        {"", NotGiven},
        {"-window", Windowed},
        {"-FULLSCREEN -WINDOW", FullScreen},
        {"-OWNSCREEN -WINDOW", OwnScreen},
        {"-PUBSCREEN Workbench -OWNSCREEN", Windowed},
        {"-FAKEFULLSCREEN -PUBSCREEN Workbench", FakeFullScreen},
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(parse(text).display.display_mode, mode) << text;
}

TEST(Options, DisplayFlags) {
    // -SMOOTHSCALE has no effect until a kind of scaling is chosen, so it gives 0 alone and adds
    // its bit beside -LAYERSCALE.
    const std::pair<const char*, uint32_t> cases[] = {
        {"-BORDERLESS", 1},   {"-SIZEABLE", 2},       {"-FIXED", 4},
        {"-NOMODESWITCH", 8}, {"-HIDEPOINTER", 16},   {"-NOHIDE", 32},
        {"-AUTOSCALE", 64},   {"-SMOOTHSCALE", 0},    {"-SMOOTHSCALE -LAYERSCALE", 128 + 256},
        {"-USEWPA", 0},       {"-USEQUARTZ", 0x2000},
    };
    for (const auto& [text, flags] : cases)
        EXPECT_EQ(parse(text).display.display_flags, flags) << text;
}

TEST(Options, Values) {
    // The second -DEPTH wins, and binary 11000 is 24. The height 4.809e2px is read as 480.9 and
    // cut to 480, with the unit ignored. A percentage is stored as a negative number, so 50%
    // becomes -50. -PICYPOS is absent and keeps its default of -100000.
    const auto [options, display, error] =
        parse("-ScrWidth=640 -SCRHEIGHT 4.809e2px -DEPTH 8 -DEPTH %11000 -HIDETITLEBAR -AUTOSCALE "
              "-SCALEWIDTH 50% -SCALEHEIGHT 300 -BACKFILL picture -BRUSH 7 -STARTCOLOR $FF0000 "
              "-ENDCOLOR 0xFF -PICXPOS=\"-5\" -PICTRANS 3 -SCALEPICTURE -MASTERVOLUME 64 -NOSOUND "
              "-EXETYPE aros+WIN32+MacOS86 -WPAMODE 2 -PRIVATE3 x");
    ASSERT_EQ(error, VQ_OK);
    EXPECT_EQ(std::tuple(display.screen_width, display.screen_height, display.screen_depth,
                         display.scale_width, display.scale_height, display.title_bar),
              std::tuple(640, 480, 24, -50, 300, vqTitleBar::Hidden));
    const vqBackfill& fill = display.backfill;
    EXPECT_EQ(std::tuple(fill.type, fill.brush, fill.start_color, fill.end_color, fill.picture_x,
                         fill.picture_y, fill.picture_transparency, fill.scale_picture),
              std::tuple(vqBackfillType::Picture, 7, 0xFF0000, 255, -5, -100000, 3, true));
    EXPECT_EQ(std::tuple(options.master_volume, options.no_sound, options.exe_types,
                         options.software_mode, options.quiet),
              std::tuple(64, true, 16u + 64 + 512, 2, false));
}

TEST(Options, AnUnknownOptionTakesTheNextWord) {
    // -Level takes "3", but -cheat gets no value because the next word is an option. The script
    // finds these under their names without the dash and in their original case.
    const Parsed parsed = parse_words({"-Level", "3", "game.vqa", "-cheat", "-QUIET", "-a_1=b"});
    EXPECT_EQ(parsed.options.script_path, "game.vqa");
    std::string kept;
    for (const vqCLArg& argument : parsed.options.clargs)
        kept += argument.name + ':' + argument.value.value_or("(none)") + ' ';
    EXPECT_EQ(kept, "Level:3 cheat:(none) a_1:b ");
    // Here -cheat takes the applet's name as its value, so there is no applet left to run.
    EXPECT_EQ(parse_words({"-cheat", "game.vqa"}).error, ERR_USER_ABORT);
}

TEST(Options, AQuoteInAFileNameInjectsNothing) {
    // The quote has to stay part of the name. If it ended the word, -PRIVATE1 would be read as an
    // option.
    const std::string name = "a\" -PRIVATE1 \"victim";
    const Parsed parsed = parse_words({name});
    EXPECT_EQ(parsed.options.script_path, name);
    EXPECT_FALSE(parsed.options.command_dump);
}

TEST(Options, ALinkedPlayerRunsItselfQuietly) {
    // An applet offset means that the program carries its own applet, so a file name among the
    // words does not replace it.
    const Parsed parsed =
        parse_words({"other.vqa"}, {.program_path = "Work:Game", .applet_offset = 512});
    EXPECT_EQ(parsed.options.script_path, "Work:Game");
    EXPECT_TRUE(parsed.options.quiet);
}

TEST(Options, LinkLists) {
    // A list has one name on a line. Blank lines, space around a name and a missing last line end
    // are accepted, and a name with spaces needs quotes.
    for (const char* list : {"", "a\n\n b \t\r\n\"c d\" \nlast"})
        EXPECT_EQ(app_check_link_list(list), VQ_OK) << list;
    // These are two names on a line, a quoted name that runs over the line end, text after the
    // closing quote and a second carriage return.
    for (const char* list : {"a b\n", "\"a\nb\"\n", "\"a\"b", "a\r\r\n"})
        EXPECT_EQ(app_check_link_list(list), ERR_LINK_DATABASE) << list;
}
