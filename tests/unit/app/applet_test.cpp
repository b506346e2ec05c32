// Applets are written out by hand here, so that the loader is not checked against our own compiler.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "../runtime/machine_fixture.h"
#include "app/applet_loader.h"
#include "display/screen.h"
#include "host/paths.h"
#include "platform/pack.h"
#include "platform/temporary.h"
#include "runtime/error_report.h"

using namespace std::string_literals;

namespace {

// Writes the values one after another with the highest byte first, so integers(2, {800, -1}) gives
// 03 20 FF FF. Negative values come out in two's complement, and bits above the given size are
// dropped without notice.
std::string integers(int size, std::initializer_list<int64_t> values) {
    std::string bytes;
    for (const int64_t value : values)
        for (int shift = 8 * size - 8; shift >= 0; shift -= 8)
            bytes += static_cast<char>(value >> shift);
    return bytes;
}

std::string u8(std::initializer_list<int64_t> values) { return integers(1, values); }
std::string i16(std::initializer_list<int64_t> values) { return integers(2, values); }
std::string i32(std::initializer_list<int64_t> values) { return integers(4, values); }

// The signature and a data section, which has "a.png" at 9, "A.PNG" at 15 and four bytes at 21.
const std::string HEAD = "VQA\0"s + u8({0}) + i32({16}) + "a.png\0A.PNG\0DATA"s;
// Section 10 with version 4.5. run() puts it in front of its sections, so records passed to run()
// need the layout of that version.
const std::string VERSION = u8({10, 4, 5});
// Section 1 holds a length and that many bytes of program. Reading ends with it, so other sections
// have to stand before it.
const std::string CHUNK = u8({1}) + i32({4}) + "code";

// The defaults name "a.png": six bytes from offset 9, the terminating zero included. A length of 3
// would give "a.p". A data length of 0 means that the file is not linked in, and a transparency of
// -1 leaves that entry out of the command's table.
struct Fields {
    int64_t name_offset = 9, name_length = 6, data_offset = 0, data_length = 0;
    int64_t transparency = -1, load_alpha = 0, line = 0;
};

// A section with one declaration.
std::string declare(int type, int id, Fields f = {}, const std::string& details = "") {
    // Section 2 starts with the number of declarations, here one. The type byte selects the
    // command, and what follows the eight common fields depends on that type and on the applet's
    // version.
    return u8({2}) + i32({1}) + u8({type}) +
           i32({id, f.name_offset, f.name_length, f.data_offset, f.data_length, f.transparency,
                f.load_alpha, f.line}) +
           details;
}

// The regions are two lists, and each starts with its count, so the default of two zeros means two
// empty lists. A region takes five integers: type, x, y, width and height. The title has a length
// in front and no terminating zero.
std::string display_details(int flags, int flags_given, const std::string& regions = i32({0, 0})) {
    return i32({9, 10, 20, 300, 200, 0xFF, flags, flags_given, 0, 50}) + regions + i16({2}) + "Hi";
}

// The octal escapes \13 to \17 are the section numbers 11 to 15. Section 9 occurs twice to show
// that the later label list replaces the earlier one. Section 26 links "far" with length -1,
// followed by the real length 4 and offset 21 in the data section, while "near" has its three
// bytes inline. This constant is built from HEAD, VERSION and CHUNK and has to stay below them.
const std::string EVERY_SECTION =
    HEAD + VERSION + "\13Title\0\14$VER: 1\0\15Rights\0\16Author\0\17About\0"s +
    u8({16, 3, 21, 1}) + u8({22}) + i16({800, -1}) + u8({23, 24, 7}) + u8({17, 4}) +
    i32({5, -6, 7, 8, 9}) + u8({1}) + u8({8}) + i32({1, 1, 9, 4}) + "main.vqs\0"s + u8({27}) +
    i32({1, 10, 19, 0}) + "a.vqi\0lib\0"s + u8({9}) + i32({1, 3}) + "old\0"s + u8({9}) +
    i32({1, 42}) + "start\0"s + u8({26}) + i32({2, 0}) + "far\0"s + i32({-1, 4, 21}) + "near\0"s +
    i32({3}) + "xyz" + u8({4}) + i16({3}) + "Win" + u8({3}) + i16({320, 200}) + u8({5}) +
    i32({0x123456}) + u8({6}) + i32({-1, 2}) + u8({18, 1, 19, 0, 20, 1, 24, 0, 25, 1, 30, 0}) +
    u8({28, 1}) + i32({640, 400}) + u8({1}) + declare(1, 1, {}, i16({1, 2, 3, 4, 5})) +
    declare(10, 2, {}, display_details(0, 0)) + CHUNK;

std::vector<std::string> calls;

// Tables have their keys in alphabetical order.
std::string describe(vqState* L, int index) {
    // The index has to count from the bottom of the stack, because the pushes below would shift
    // what a negative one refers to.
    if (vm_type(L, index) != VM_TYPE_TABLE) {
        // A copy is converted, so that the key which vm_next continues from stays as it is.
        vm_push_value(L, index);
        const std::string text(*vm_to_string(L, -1));
        vm_pop(L);
        return text;
    }
    std::map<std::string, std::string> fields;
    // With a pair on the stack the key lies just under the value. The pop after each round removes
    // the value and leaves the key for the next vm_next.
    for (vm_push_nil(L); vm_next(L, index); vm_pop(L))
        fields[describe(L, vm_get_top(L) - 1)] = describe(L, vm_get_top(L));
    std::string text;
    // Keys are sorted as text, so "10" would come before "9". A table with b=1 and a=2 becomes
    // "{a=2 b=1}", and nested tables appear in their own braces.
    for (const auto& [key, value] : fields)
        text += (text.empty() ? "" : " ") + key + '=' + value;
    return '{' + text + '}';
}

// Stands in for every declared command. Identifier 13 fails, and 14 raises.
int record_call(vqState* L) {
    // Commands may run only while the declarations do. The flag has to be down again afterwards,
    // which the tests check separately.
    EXPECT_TRUE(rt_settings.declarations_running);
    std::string call(*vm_to_string(L, vm_upvalue_index(1)));
    for (int i = 1; i <= vm_get_top(L); ++i)
        call += ' ' + describe(L, i);
    // The call is recorded before it can fail, so a failing command still counts in calls.
    calls.push_back(call);
    // Argument 1 is the identifier, a number, so asking for a table there raises an error.
    // Identifier 13 returns an error code instead, which covers the other way for a command to
    // fail.
    if (vm_check_int(L, 1) == 14)
        vm_check_table(L, 1);
    return vm_check_int(L, 1) == 13 ? ERR_OBJECT_LOCKED : 0;
}

// Replaces the commands that declarations call with recorders, and writes each applet to a file of
// its own before loading it. Tests then compare the texts in calls with the calls they expect.
class Applet : public MachineTest {
protected:
    Applet() {
        // The list is global, so calls of an earlier test would otherwise still be in it.
        calls.clear();
        for (const char* name :
             {"LoadBGPic", "LoadBrush", "LoadAnim", "OpenMusic", "LoadSample", "CreateButton",
              "CreateKeyDown", "LoadSprite", "OpenFile", "OpenFont", "CreateDisplay"}) {
            // The recorder keeps the name in its upvalue as it is written here, while the global
            // it is stored under is in lower case.
            vm_push_string(L, name);
            vm_push_cclosure(L, record_call, 1);
            vm_set_field(L, VM_GLOBALS_INDEX, rt_str_lower(name));
        }
    }
    ~Applet() override { std::filesystem::remove(path); }

    // The applet is appended to 100 other bytes, as it is to a player.
    vqResult<vqAppletProgram> load(const std::string& bytes) {
        // The stream is a temporary and closes at the end of this statement, so the whole file is
        // on disk before it is loaded. Opening it truncates the file, which lets one test load
        // several applets.
        std::ofstream(path, std::ios::binary) << std::string(100, '#') << bytes;
        vqOptions options{.script_path = name, .applet_offset = 100};
        return app_load_script(options, config);
    }

    vqError run(const std::string& sections) {
        // VQ_TRY returns the loader's error at once, so an error from here can come from loading
        // as well as from running.
        return app_run_declarations(L,
                                    VQ_TRY(load(HEAD + VERSION + sections + CHUNK)).declarations);
    }

    // The process number keeps test processes that run at the same time from overwriting each
    // other's applets. The next member is built from this one and has to follow it.
    const std::string path = testing::TempDir() + "applet" + std::to_string(getpid());
    const std::string name = "Root:" + path.substr(1);
    vqAppletConfig& config = rt_get_applet();
};

// The call made for an applet that declares no display and has no background picture 1.
const std::string DEFAULT_DISPLAY =
    "CreateDisplay 1 {active=1 color=0 height=480 title=Velquorin width=640 x=-100000 y=-100000}";

} // namespace

TEST_F(Applet, EverySectionArrives) {
    // The applet's backfill has to replace the whole setting. If it merged the two, this name
    // would survive beside brush 5.
    config.backfill.brush_file = "from the command line";
    // The bytes behind the program would be an unknown section, 0xFF, if the loader read on.
    const auto program = load(EVERY_SECTION + "\xFF ignored");
    ASSERT_EQ(program.error(), VQ_OK);

    EXPECT_EQ(text_of(program->chunk), "code");
    EXPECT_EQ(config.title + config.version_string + config.text13 + config.author +
                  config.description,
              "Title$VER: 1RightsAuthorAbout");
    EXPECT_EQ(std::tuple(config.display_mode, config.title_bar, config.screen_width,
                         config.screen_height, config.screen_depth, config.desktop_display),
              std::tuple(vqDisplayMode::Ask, vqTitleBar::Hidden, 800, -1, 24, true));
    const vqBackfill& fill = config.backfill;
    EXPECT_EQ(std::tuple(fill.brush, fill.picture_x, fill.picture_y, fill.start_color,
                         fill.end_color, fill.scale_picture, fill.brush_file),
              std::tuple(5, -6, 7, 8, 9, true, ""));

    // The range from section 8 brings no chunk name and gets the applet's own, while section 27
    // gives "lib" itself.
    ASSERT_EQ(config.source_ranges.size(), 2u);
    EXPECT_EQ(config.source_ranges[0].chunk_name, name);
    EXPECT_EQ(config.source_ranges[0].line_offset, 4);
    EXPECT_EQ(config.source_ranges[1].chunk_name, "lib");
    // Of the two label sections the second one counts, so "old" at instruction 3 is gone.
    ASSERT_EQ(program->labels.size(), 1u);
    EXPECT_EQ(program->labels[0].instruction, 42);
    EXPECT_EQ(text_of(*file_read_all(rt_resolve_linked_file("far"))), "DATA");
    EXPECT_EQ(text_of(*file_read_all(rt_resolve_linked_file("near"))), "xyz");

    // Sections 3 to 6 and 28 describe one display between them, and it comes before the two
    // declarations of section 2.
    const vqDisplayDesc& display = program->declarations.at(0).display;
    EXPECT_EQ(std::tuple(display.title, display.area, display.color, display.scale),
              std::tuple("Win", vqRect{-1, 2, 320, 200}, 0x123456u, vqSize{640, 400}));
    EXPECT_EQ(display.flags, 0x400u + 1 + 2 + 8 + 256 + 128);
    EXPECT_EQ(display.flags_given, 0x1FFu);
}

// Four bytes are a whole signature but not yet an applet, as the byte after it is needed too. From
// five bytes on the applet is recognised and found to be cut short, even where the cut falls
// between two sections, because the program is still to come.
TEST_F(Applet, EveryTruncationIsRefused) {
    for (size_t length = 0; length < EVERY_SECTION.size(); ++length)
        ASSERT_EQ(load(EVERY_SECTION.substr(0, length)).error(),
                  length <= 4 ? ERR_NOT_AN_APPLET : ERR_UNEXPECTED_EOF)
            << length;
}

TEST_F(Applet, DamageIsRefused) {
    // Ranges are checked only if they have a length: offset -1 is refused with length 2 and
    // accepted with length 0. Names may have 255 bytes but not 256. The 65 regions are all present
    // with 20 bytes each, so their count alone is refused.
    const std::pair<std::string, vqError> cases[] = {
        {u8({31}), ERR_UNKNOWN_SECTION},
        {declare(11, 1), ERR_UNKNOWN_SECTION},
        {u8({0}) + i32({-5}), ERR_UNEXPECTED_EOF},
        {u8({1}) + i32({INT32_MAX}), ERR_UNEXPECTED_EOF},
        {u8({4}) + i16({-1}), ERR_UNEXPECTED_EOF},
        {u8({9}) + i32({-1}), ERR_UNEXPECTED_EOF},
        {declare(3, 1, {.name_offset = -50}), ERR_UNEXPECTED_EOF},
        {declare(3, 1, {.name_length = 5000}), ERR_UNEXPECTED_EOF},
        {declare(3, 1, {.data_offset = -1, .data_length = 2}), ERR_UNEXPECTED_EOF},
        {declare(3, 1, {.data_length = -1}), ERR_UNEXPECTED_EOF},
        {declare(3, 1, {.name_offset = -1, .name_length = 0, .data_offset = -1}), VQ_OK},
        {u8({26}) + i32({1, 0}) + "f\0"s + i32({-2}), ERR_UNEXPECTED_EOF},
        {u8({26}) + i32({1, 0}) + "f\0"s + i32({-1, 2, INT32_MAX}), ERR_UNEXPECTED_EOF},
        {u8({11}) + std::string(255, 'a') + '\0', VQ_OK},
        {u8({11}) + std::string(256, 'a') + '\0', ERR_NAME_TOO_LONG},
        {declare(10, 1, {}, display_details(0, 0, i32({0, 65}) + std::string(65 * 20, 0))),
         ERR_INTERNAL_LIMIT},
    };
    for (const auto& [section, error] : cases)
        EXPECT_EQ(load(HEAD + section + CHUNK).error(), error) << testing::PrintToString(section);

    // Version 4.6 is one step above the 4.5 that the other tests load.
    EXPECT_EQ(rt_error_text(load(HEAD + u8({10, 4, 6}) + CHUNK).error()),
              "This applet requires at least Velquorin 4.6!");
    EXPECT_EQ(load("Print(1)\n").error(), ERR_NOT_AN_APPLET);
    // The signature of a packed applet is enough to start inflating, so the error is about the
    // data and not about the kind of file.
    EXPECT_EQ(load("VQZ\0....no zlib stream"s).error(), ERR_ZLIB_DATA);
    app_delete_inflated_applet();
    plat_remove_temp_directory();
}

TEST_F(Applet, ItsDirectoryIsCurrentUntilTheShutDown) {
    // The current directory belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    const std::optional<std::string> started_in = host_current_directory();
    ASSERT_TRUE(host_change_directory("/"));
    ASSERT_EQ(load(HEAD + CHUNK).error(), VQ_OK);
    // Resolving the expected path lets a temporary directory that is reached through a link
    // compare equal.
    EXPECT_EQ(host_current_directory(), host_real_path(host_parent_path(path)));
    app_leave_applet_directory();
    EXPECT_EQ(host_current_directory(), "/");
    host_change_directory(started_in.value_or("/"));
}

// A packed applet is inflated once: what it holds must be the applet itself.
TEST_F(Applet, APackedAppletHoldsAPlainOne) {
    // Packs the bytes by way of two files and returns the result as a string. The files can
    // therefore be overwritten by the next call, as the nested one below does.
    const auto pack = [this](const std::string& bytes) {
        std::ofstream(path + ".plain", std::ios::binary) << bytes;
        EXPECT_EQ(
            pack_compress_file(PACKED_APPLET_MAGIC, name + ".plain", name + ".packed").error(),
            VQ_OK);
        std::ifstream packed(path + ".packed", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(packed), {}};
    };
    const auto program = load(pack(HEAD + CHUNK));
    ASSERT_EQ(program.error(), VQ_OK);
    EXPECT_EQ(text_of(program->chunk), "code");
    app_delete_inflated_applet();

    // The outer layer inflates to another packed applet, which is not unpacked a second time.
    EXPECT_EQ(load(pack(pack(HEAD + CHUNK))).error(), ERR_NOT_AN_APPLET);
    app_delete_inflated_applet();
    plat_remove_temp_directory();
    std::filesystem::remove(path + ".plain");
    std::filesystem::remove(path + ".packed");
}

TEST_F(Applet, OlderVersionsHaveShorterRecords) {
    const std::string backfill = u8({17, 4}) + i32({1, 2, 3, 4, 5});
    // A type 2 declaration has no details at first, a byte from 3.1 and six more 16-bit values
    // from 4.1. The backfill gains its last byte with 4.0.
    const std::string applets[] = {
        declare(2, 1) + backfill,
        u8({10, 3, 1}) + declare(2, 1, {}, u8({1})) + backfill,
        u8({10, 4, 0}) + declare(2, 1, {}, u8({1})) + backfill + u8({1}),
        u8({10, 4, 1}) + declare(2, 1, {}, u8({1}) + i16({1, 2, 3, 4, 5, 6})),
    };
    for (const std::string& sections : applets) {
        const auto program = load(HEAD + sections + CHUNK);
        ASSERT_EQ(program.error(), VQ_OK);
        // A record read with the wrong length would put the loader off the next section number, so
        // reaching the program shows that the lengths were right.
        EXPECT_EQ(text_of(program->chunk), "code");
    }
}

TEST_F(Applet, DeclarationsCallTheirCommandsAndDisplaysComeLast) {
    const std::string regions = i32({1, 14, 1, 2, 3, 4, 0});
    // Display 2 is declared first and still runs after the other commands, so that the pictures it
    // may refer to exist by then.
    ASSERT_EQ(run(declare(10, 2, {}, display_details(0x200 + 64 + 256 + 0x4000, 0, regions)) +
                  declare(0, 1, {.data_offset = 21, .data_length = 4, .transparency = 255}) +
                  declare(3, 2) + declare(4, 3, {.name_length = 3}) +
                  declare(5, 4, {}, i16({-1, 2, 3, 4})) +
                  declare(6, 5, {.data_offset = 21, .data_length = 4}) + declare(8, 6) +
                  declare(9, 7, {.data_offset = 21, .data_length = 4, .transparency = 16})),
              VQ_OK);
    // The data at offset 21 appears as chunk 121, because the 100 bytes in front of the applet
    // count in the file. Display 1 was not declared and is added, and it takes background picture
    // 1 because that one exists.
    const std::vector<std::string> expected = {
        "LoadBGPic 1 :::chunk121:4*a.png/" + name + " {loadalpha=0 transparency=255}",
        "OpenMusic 2 a.png",
        "LoadSample 3 a.p",
        "CreateButton 4 -1 2 3 4",
        "CreateKeyDown 5 a.png",
        "OpenFile 6 a.png 1005",
        "OpenFont 7 a.png 16",
        "CreateDisplay 2 {bgpic=9 dragregion={0={height=4 type=14 width=3 x=1 y=2}} noclose=1 "
        "scaleheight=50 scalemode=2 title=Hi x=10 y=20}",
        "CreateDisplay 1 {active=1 bgpic=1 title=Velquorin x=-100000 y=-100000}",
    };
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(rt_settings.declarations_running);
}

TEST_F(Applet, PicturesOfOneFileShareIt) {
    ASSERT_EQ(run(declare(2, 1, {}, u8({1}) + i16({0, 0, 0, 0, 0, 0})) +
                  declare(7, 2, {}, i16({1, 2, 3, 4, 5, 6})) +
                  declare(1, 3, {.name_offset = 15, .load_alpha = 1}, i16({1, 2, 3, 4, -1}))),
              VQ_OK);
    // Names match regardless of case, so the brush can take "A.PNG" from what the sprite keeps of
    // "a.png". The sprite needs no alpha itself but gets cachealpha=1, since the brush wants it.
    // The animation is played from disk and takes no part.
    const std::vector<std::string> expected = {
        "LoadAnim 1 a.png {fpr=0 frames=0 fromdisk=1 globalalpha=0 height=0 loadalpha=0 width=0 "
        "x=0 y=0}",
        "LoadSprite 2 a.png {cache=a.png cachealpha=1 fpr=4 frames=3 globalalpha=0 height=2 "
        "loadalpha=0 width=1 x=5 y=6}",
        "LoadBrush 3 A.PNG {cachedload=A.PNG height=2 loadalpha=1 width=1 x=3 y=4}",
        DEFAULT_DISPLAY,
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(Applet, TheCommandLineFillsInWhatADisplayLeftOpen) {
    config.display_flags = DISPLAY_BORDERLESS | DISPLAY_FIXED;
    config.scale_width = config.scale_height = -200;
    // The display states that it is not fixed, so that flag of the command line is ignored and
    // only borderless is added. Its scale height of 50 stays as well, while its width of 0 is open
    // and becomes -200.
    ASSERT_EQ(run(declare(10, 1, {}, display_details(0, DISPLAY_FIXED))), VQ_OK);
    EXPECT_EQ(calls.back(), "CreateDisplay 1 {borderless=1 color=255 height=200 scaleheight=50 "
                            "scalewidth=-200 title=Hi width=300 x=10 y=20}");

    config.display_mode = vqDisplayMode::FullScreen;
    // Section 29 discards the display settings of the command line. The depth in section 23 comes
    // after it and is kept.
    ASSERT_EQ(run(u8({29, 23, 16})), VQ_OK);
    EXPECT_EQ(calls.back(), DEFAULT_DISPLAY);
    EXPECT_EQ(config.display_mode, vqDisplayMode::NotGiven);
    EXPECT_EQ(config.screen_depth, 16);
}

TEST_F(Applet, TheDesktopAsDisplayHasTheScreensSize) {
    // With SDL's dummy video driver the test needs no real screen.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Section 7 makes the desktop the display, and its size overrides the 20 by 10 from section 3.
    ASSERT_EQ(run(u8({7, 3}) + i16({20, 10})), VQ_OK);
    const vqSize screen = display_screen_size();
    EXPECT_EQ(calls.back(), text_format("CreateDisplay 1 {active=1 color=0 height=%d private2=1 "
                                        "title=Velquorin width=%d x=-100000 y=-100000}",
                                        screen.height, screen.width));
}

TEST_F(Applet, AFailingDeclarationStopsTheRestAndIsNamed) {
    const std::string ranges = u8({27}) + i32({1, 1, 99, 0}) + "main.vqs\0\0"s;
    EXPECT_EQ(rt_error_requester_body(run(ranges + declare(3, 13, {.line = 7}) + declare(3, 1))),
              "Cannot modify object while it is locked!\n"
              "File: main.vqs (current line: 7 - In function: OpenMusic)");
    // This applet has no source ranges of its own, so the file name comes from those of the first
    // run. A raised error is reported without the name of the command.
    EXPECT_EQ(rt_error_requester_body(run(declare(5, 14, {.line = 8}, i16({0, 0, 1, 1})))),
              "Table expected in argument 1!\nFile: main.vqs (current line: 8)");
    // One call came from each run: the music with identifier 1 was never reached.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(rt_settings.declarations_running);
}

// Applets that another tool wrote: their programs are read and verified, and none is refused.
TEST_F(Applet, ProgramsOfAnotherMakerLoad) {
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TESTS_DIR "/programs")) {
        vqOptions options{.script_path = "Root:" + entry.path().string().substr(1)};
        const auto program = app_load_script(options, config);
        ASSERT_EQ(program.error(), VQ_OK) << entry.path();
        EXPECT_TRUE(options.is_applet);
        EXPECT_EQ(vm_load(L, program->chunk), VQ_OK) << entry.path();
        EXPECT_EQ(vm_type(L, -1), VM_TYPE_FUNCTION);
        vm_pop(L);
        ++programs;
    }
    // Without the count, an empty directory would pass.
    EXPECT_EQ(programs, 8);
}
