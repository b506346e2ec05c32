// What the running applet says about itself: its texts, the files linked into it, the map from its
// lines to its source files, and how its displays are to open.
//
// The display settings begin as the command line gave them; the applet's own then go over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bits of a display's flags. The command line can set those marked with a star.
enum vqDisplayFlag : uint32_t {
    DISPLAY_BORDERLESS = 0x1,     // *
    DISPLAY_SIZEABLE = 0x2,       // *
    DISPLAY_FIXED = 0x4,          // *
    DISPLAY_NO_MODE_SWITCH = 0x8, // *
    DISPLAY_HIDE_POINTER = 0x10,  // *
    DISPLAY_NO_HIDE = 0x20,       // *
    DISPLAY_AUTO_SCALE = 0x40,    // *
    DISPLAY_SMOOTH_SCALE = 0x80,  // *
    DISPLAY_LAYER_SCALE = 0x100,  // *
    DISPLAY_ON_BGPIC = 0x200,
    DISPLAY_ACTIVE = 0x400,
    DISPLAY_HIDDEN = 0x800,
    DISPLAY_LAYERS = 0x1000,
    DISPLAY_USE_QUARTZ = 0x2000, // *
    DISPLAY_NO_CLOSE = 0x4000,
};

// These three come from an applet's bytes, so they can hold a value that has no name.
enum class vqDisplayMode : int32_t {
    NotGiven,
    Windowed,
    FullScreen,
    Ask,
    ManualSelect,
    OwnScreen,
    FakeFullScreen,
};
enum class vqBackfillType : int32_t { None, Color, Gradient, Texture, Picture };
enum class vqTitleBar : int32_t { NotGiven = -1, Shown, Hidden };

// For sizes, colours and the depth.
constexpr int32_t SETTING_NOT_GIVEN = -1;

// The special position CENTER, where displays and backfill pictures go unless told otherwise.
constexpr int32_t DEFAULT_POSITION = -100000;

// What covers the screen behind the displays.
struct vqBackfill {
    vqBackfillType type = vqBackfillType::None;
    int32_t start_color = SETTING_NOT_GIVEN;
    int32_t end_color = SETTING_NOT_GIVEN;
    int32_t picture_x = DEFAULT_POSITION;
    int32_t picture_y = DEFAULT_POSITION;
    int32_t brush = 0; // identifier of the texture or picture, unless there is a brush_file
    bool scale_picture = false;
    int32_t picture_transparency = SETTING_NOT_GIVEN;
    std::string brush_file;
};

struct vqDisplaySettings {
    uint32_t display_flags = 0; // vqDisplayFlag
    int32_t screen_width = SETTING_NOT_GIVEN;
    int32_t screen_height = SETTING_NOT_GIVEN;
    int32_t screen_depth = SETTING_NOT_GIVEN;
    int32_t scale_width = 0; // 0 for none, -n for n per cent
    int32_t scale_height = 0;
    vqBackfill backfill;
    vqDisplayMode display_mode = vqDisplayMode::NotGiven;
    vqTitleBar title_bar = vqTitleBar::NotGiven;
};

// The lines first_line to last_line of a chunk are a source file's, from line_offset + 1 on.
struct vqSourceRange {
    int32_t first_line = 0;
    int32_t last_line = 0;
    int32_t line_offset = 0;
    std::string source_file;
    std::string chunk_name;
};

struct vqLinkedFile {
    std::string name;    // LINKED_FONT_PREFIX and the name for a font
    uint32_t offset = 0; // from the applet's first byte
    uint32_t size = 0;
};

struct vqAppletConfig : vqDisplaySettings {
    std::string title;
    std::string version_string;
    std::string text13;
    std::string author;
    std::string description;

    std::vector<vqSourceRange> source_ranges;
    std::vector<vqLinkedFile> linked_files;

    // Where the applet's bytes can be read: for a packed applet, in its inflated copy.
    std::string data_file;
    uint32_t data_offset = 0;

    bool settings_locked = false; // the command line has no say about displays
    bool desktop_display = false; // display 1 is the desktop
};

// The configuration of this run.
inline vqAppletConfig& rt_get_applet() {
    static vqAppletConfig config;
    return config;
}
