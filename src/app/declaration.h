// The objects that an applet declares ahead of its code, and the routine that makes them.
//
// A declaration is carried out by calling the command that a script would call for the same object,
// so a declared object is in no way special afterwards.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "runtime/applet_config.h"
#include "vm/vm.h"

enum class vqDeclarationType : uint8_t {
    BGPic,
    Brush,
    Anim,
    Music,
    Sample,
    Button,
    Key,
    Sprite,
    File,
    Font,
    Display,
};

struct vqRegion {
    int32_t type = 0;
    vqRect area;
};

struct vqDisplayDesc {
    std::string title = "Velquorin";
    uint32_t flags = DISPLAY_ACTIVE;
    uint32_t flags_given = 0; // set explicitly, on or off: the command line leaves these alone
    int32_t bgpic = 0;        // with DISPLAY_ON_BGPIC
    vqRect area{DEFAULT_POSITION, DEFAULT_POSITION, 640, 480};
    uint32_t color = 0;
    vqSize scale; // 0 for none
    std::vector<vqRegion> drag_regions;
    std::vector<vqRegion> size_regions;
};

// Which part of its file a brush, an anim or a sprite takes.
struct vqPictureDesc {
    vqRect area;
    int32_t frames = 0;
    int32_t frames_per_row = 0;
    int32_t global_alpha = 0;
    int32_t from_disk = 0;

    // Declarations of one file decode it once: the first fills the cache for the later ones.
    bool cache = false;
    bool cache_alpha = false;
    bool cached_load = false;
};

struct vqButtonDesc {
    vqPoint first_corner;
    vqPoint second_corner;
};

// As it is made, it declares the default display 1.
struct vqDeclaration {
    vqDeclarationType type = vqDeclarationType::Display;
    int32_t id = 1;
    std::string name;                         // the file, the key or the font
    uint32_t data_offset = 0;                 // of the file's bytes in the applet
    uint32_t data_length = 0;                 // 0 when the file is not linked
    int32_t transparency = SETTING_NOT_GIVEN; // for a font its size
    int32_t load_alpha = 0;
    int32_t source_line = 0;

    // The one that goes with the type counts.
    vqPictureDesc picture;
    vqButtonDesc button;
    vqDisplayDesc display;
};

// Makes the declared objects, the displays last. Display 1 exists afterwards, declared or not.
// Stops at the first command that fails, leaving its name and line for the error report.
vqError app_run_declarations(vqState* L, std::vector<vqDeclaration> declarations);
