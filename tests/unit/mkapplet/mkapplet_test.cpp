// What mkapplet writes is read back by the player's loader, which has tests of its own.
#include <set>

#include "app/applet_format.h"
#include "mkapplet/applet.h"
#include "mkapplet/generator.h"
#include "mkapplet/parser.h"
#include "unit/scratch_directory.h"

using namespace mkapplet;

namespace {

// Each test compiles one script, writes the applet to the scratch directory and reads it back
// through the loader. What is then checked is the loader's view in config and objects, and the raw
// bytes in applet.
class Declarations : public ScratchDirectory {
protected:
    // The file "data" is put first with four known bytes, so a script can name it and data_at()
    // can find them again. The ASSERT macros leave only this function when they fail, and the test
    // body still runs on. That is why tests check the size of objects or use at() before they
    // index.
    void compile(std::string_view source) {
        put("data", "DATA");
        put("main.vqs", source);
        vqSources sources;
        applet = build_applet(parse_program(read_tokens(sources, "main.vqs")), sources,
                              std::endian::big);
        write_whole_file("main.vqa", applet);

        // The signature has to be consumed before the sections, since app_read_sections() goes on
        // from the stream's position.
        vqAppletStream stream(*file_open("main.vqa", vqFileMode::Read), 0);
        ASSERT_EQ(stream.i32(), static_cast<int32_t>(APPLET_MAGIC));
        const vqResult<vqAppletProgram> program = app_read_sections(stream, "main.vqa", config);
        ASSERT_EQ(program.error(), VQ_OK);
        objects = program->declarations;
    }

    // Offsets count from the start of the applet. The result is a view into applet and holds only
    // until the next compile().
    std::string_view data_at(size_t offset, size_t size) const {
        return text_of(applet).substr(offset, size);
    }

    vqBytes applet;
    // The loader fills this in place, so a test can preset a field before compile() to see whether
    // loading replaces it.
    vqAppletConfig config;
    std::vector<vqDeclaration> objects;
};

// Nested functions carry their own code, so the walk recurses and gathers everything into the one
// set.
void collect_opcodes(const vqFunctionCode& function, std::set<vqOpcode>& opcodes) {
    for (const vqInstruction instruction : function.code)
        opcodes.insert(vm_opcode(instruction));
    for (const vqFunctionCode& nested : function.functions)
        collect_opcodes(nested, opcodes);
}

} // namespace

TEST_F(Declarations, EveryKindOfObject) {
    compile(R"(Declare BGPic 1, "data", {Transparency = $FF00FF, LoadAlpha = True}
        Declare Brush 2, "absent", {X = 1, Y = 2, Width = 3, Height = 4, Link = False}
        Declare Anim 3, "data", {FromDisk = True, X = 5, Frames = 6}
        Declare Music 4, "data"
        Declare Sample 5, "data"
        Declare Button 6, 1, -2, 3, 2 * 2
        Declare Key 7, "a"
        Declare Sprite 8, "data", {X = 1, Y = 2, Width = 3, Height = 4, Frames = 5, FPR = 6}
        Declare File 9, "data"
        Declare Font 10, "Sans", 16
        Declare Display 11, {Title = "T", X = 1, Height = 2, Color = 3, BGPic = 4, ScaleHeight = 5,
            Active = False, Fixed = True, SizeRegion = {{}, {Type = 6, Y = 7, Width = 8}}}
        Declare Link "other", "data"
        Declare LinkFont "Big", "data")");
    // Thirteen declarations give eleven objects, because Link and LinkFont end up in
    // config.linked_files instead.
    ASSERT_EQ(objects.size(), 11u);
    for (int index = 0; index < 11; ++index) {
        const vqDeclaration& object = objects[index];
        EXPECT_EQ(std::tuple(static_cast<int>(object.type), object.id, object.source_line),
                  std::tuple(index, index + 1, index + 1));
        // Objects that don't name "data" have an empty range. The brush names a file that doesn't
        // exist, which works because Link = False keeps it from being stored.
        EXPECT_EQ(data_at(object.data_offset, object.data_length),
                  object.name == "data" ? "DATA" : "");
    }
    EXPECT_EQ(std::tuple(objects[0].name, objects[0].transparency, objects[0].load_alpha),
              std::tuple("data", 0xFF00FF, 1));
    // Fields left out of a declaration come back as -1 here, which sets them apart from a given 0.
    EXPECT_EQ(std::tuple(objects[1].transparency, objects[1].picture.area,
                         objects[1].picture.global_alpha),
              std::tuple(-1, vqRect{1, 2, 3, 4}, -1));
    const vqPictureDesc& anim = objects[2].picture;
    EXPECT_EQ(std::tuple(anim.from_disk, anim.area.x, anim.frames), std::tuple(1, 5, 6));
    // The last coordinate is written as 2 * 2 and arrives as 4, so constant expressions are worked
    // out while compiling.
    EXPECT_EQ(std::tuple(objects[5].button.first_corner, objects[5].button.second_corner),
              std::tuple(vqPoint{1, -2}, vqPoint{3, 4}));
    const vqPictureDesc& sprite = objects[7].picture;
    EXPECT_EQ(std::tuple(sprite.area, sprite.frames, sprite.frames_per_row),
              std::tuple(vqRect{1, 2, 3, 4}, 5, 6));
    // A font's size travels in the transparency field, hence 16 for "Sans".
    EXPECT_EQ(std::tuple(objects[6].name, objects[9].name, objects[9].transparency),
              std::tuple("a", "Sans", 16));

    const vqDisplayDesc& display = objects[10].display;
    // Y and Width are not given and come back as -100000 and 640. ScaleWidth is missing too and
    // stays 0 beside the height of 5.
    EXPECT_EQ(std::tuple(display.title, display.area, display.color, display.bgpic, display.scale),
              std::tuple("T", vqRect{1, -100000, 640, 2}, 3u, 4, vqSize{0, 5}));
    // BGPic = 4 sets DISPLAY_ON_BGPIC by itself, and Active = False leaves DISPLAY_ACTIVE out.
    EXPECT_EQ(display.flags, DISPLAY_FIXED | DISPLAY_ON_BGPIC);
    // This mask records which flags the script wrote, whatever their value, so Active counts
    // although it is False.
    EXPECT_EQ(display.flags_given, DISPLAY_FIXED | DISPLAY_ACTIVE);
    // The empty first region keeps its place, so the second stays at index 1. Its missing X and
    // Height are 0.
    EXPECT_EQ(std::tuple(display.size_regions.at(1).type, display.size_regions.at(1).area),
              std::tuple(6, vqRect{0, 7, 8, 0}));

    const vqLinkedFile& font = config.linked_files.at(1);
    // A linked font gets the prefix "::font:" and four extra bytes before its data. The explicit
    // length 8 is needed because the literal contains zeros.
    EXPECT_EQ(std::tuple(config.linked_files[0].name, font.name, data_at(font.offset, font.size)),
              std::tuple("other", "::font:Big", std::string("\0\0\0\2DATA", 8)));
    EXPECT_EQ(config.linked_files[0].offset, objects[0].data_offset) << "a file is stored once";
}

TEST_F(Declarations, SettingsSurviveTheirLock) {
    // Preset so that the 0 expected further down proves that loading overwrites the flags.
    config.display_flags = DISPLAY_BORDERLESS;
    compile(R"(
        Declare Applet {Title = "a", Version = "b", Copyright = "c", Author = "d", Description = "e"}
        Declare Backfill {Type = "picture", Brush = 1, Y = 2, StartColor = 3, EndColor = 4, Scale = 1}
        Declare Window {Title = "T", Width = 5, Y = 6, Color = 7, Sizeable = True, NoHide = False,
            LayerScale = True, ScaleWidth = 8, SmoothScale = True}
        Declare Screen {Mode = "OwnScreen", Width = 800, Depth = 16, HideTitleBar = True,
            Desktop = True, Locked = True})");
    EXPECT_EQ(config.title + config.version_string + config.text13 + config.author +
                  config.description,
              "abcde");
    const vqBackfill& fill = config.backfill;
    EXPECT_EQ(std::tuple(fill.type, fill.brush, fill.picture_x, fill.picture_y, fill.start_color,
                         fill.end_color, fill.scale_picture),
              std::tuple(vqBackfillType::Picture, 1, -100000, 2, 3, 4, true));
    // The height was not given and is -1, while the width beside it is 800.
    EXPECT_EQ(std::tuple(config.display_mode, config.screen_width, config.screen_height,
                         config.screen_depth, config.title_bar),
              std::tuple(vqDisplayMode::OwnScreen, 800, -1, 16, vqTitleBar::Hidden));
    // Locked stands in the last declaration, yet the settings made before it and beside it are all
    // still there.
    EXPECT_EQ(std::tuple(config.desktop_display, config.settings_locked, config.display_flags),
              std::tuple(true, true, 0u));

    // Window yields a display object just as Display does. Its missing X is -100000 and its
    // missing height 480.
    const vqDisplayDesc& display = objects.at(0).display;
    EXPECT_EQ(std::tuple(display.title, display.area, display.color, display.scale),
              std::tuple("T", vqRect{-100000, 6, 5, 480}, 7u, vqSize{8, 0}));
    // DISPLAY_ACTIVE is set without being mentioned. NoHide = False is absent here but shows up in
    // flags_given below.
    EXPECT_EQ(display.flags,
              DISPLAY_ACTIVE | DISPLAY_SIZEABLE | DISPLAY_LAYER_SCALE | DISPLAY_SMOOTH_SCALE);
    EXPECT_TRUE(display.flags_given & DISPLAY_NO_HIDE);
}

TEST(Language, ItsTestsRunEveryInstruction) {
    // Declared outside the loop because the three scripts only have to cover the instruction set
    // together.
    std::set<vqOpcode> opcodes;
    const std::filesystem::path scripts = TESTS_DIR "/scripts";
    for (const char* name : {"expressions.vqs", "control.vqs", "functions.vqs"}) {
        vqSources sources{{scripts}};
        const auto program = parse_program(read_tokens(sources, scripts / "language" / name));
        // The scripts are compiled here but not run; what counts is which opcodes the generator
        // emits for them.
        collect_opcodes(vqGenerator::compile(program.main), opcodes);
    }
    // A new opcode fails here until one of the three scripts makes the generator emit it. The
    // number printed is the opcode nobody used.
    for (int opcode = 0; opcode < VM_OPCODE_COUNT; ++opcode)
        EXPECT_TRUE(opcodes.contains(static_cast<vqOpcode>(opcode))) << opcode;
}
