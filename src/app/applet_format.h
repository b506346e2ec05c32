// The applet file format: a signature, then sections of one tag byte and a payload, of which the
// chunk is the last. Integers are big-endian.
#pragma once

#include <string>
#include <vector>

#include "app/applet_stream.h"
#include "app/declaration.h"
#include "base/chunks.h"

constexpr uint32_t APPLET_MAGIC = fourcc("VQA\0");

enum class vqSection : uint8_t {
    Data = 0, // the names and files that other sections point to
    Chunk = 1,
    Declarations = 2,
    DisplaySize = 3,
    DisplayTitle = 4,
    DisplayColor = 5,
    DisplayPosition = 6,
    DesktopDisplay = 7,
    SourceRanges = 8,
    Labels = 9,
    Version = 10,
    Title = 11,
    VersionString = 12,
    Text13 = 13,
    Author = 14,
    Description = 15,
    DisplayMode = 16,
    Backfill = 17,
    Borderless = 18,
    Fixed = 19,
    Sizeable = 20,
    HideTitleBar = 21,
    ScreenSize = 22,
    ScreenDepth = 23,
    HidePointer = 24,
    NoModeSwitch = 25,
    LinkedFiles = 26,
    NamedSourceRanges = 27,
    Scaling = 28,
    LockSettings = 29,
    NoHide = 30,
};

struct vqAppletVersion {
    int major = 0;
    int minor = 0;

    friend constexpr auto operator<=>(vqAppletVersion, vqAppletVersion) = default;
};

constexpr vqAppletVersion NEWEST_VERSION{4, 5};
constexpr int32_t DATA_LIES_ELSEWHERE = -1; // as a linked file's size

struct vqLabel {
    std::string name;
    int32_t instruction = 0;
};

// What start-up takes from an applet and uses up. The lasting part is vqAppletConfig.
struct vqAppletProgram {
    vqBytes chunk;
    std::vector<vqLabel> labels;
    std::vector<vqDeclaration> declarations;
};

// Reads the sections that follow the signature. `path` is the applet's name, which source ranges
// without a chunk name of their own take.
vqResult<vqAppletProgram> app_read_sections(vqAppletStream& in, std::string_view path,
                                            vqAppletConfig& config);
