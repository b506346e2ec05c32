// What the player was started with, as far as it is not about displays (see applet_config.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An option that the player does not know, kept for the script.
struct vqCLArg {
    std::string name; // as typed, without the minus sign
    std::optional<std::string> value;
};

// The targets that EXETYPE can name.
enum vqExeType : uint32_t {
    EXETYPE_CLASSIC = 1,
    EXETYPE_MORPHOS = 2,
    EXETYPE_AMIGAOS4 = 4,
    EXETYPE_WARPOS = 8,
    EXETYPE_AROS = 16,
    EXETYPE_APPLET = 32,
    EXETYPE_WIN32 = 64,
    EXETYPE_LINUX = 128,
    EXETYPE_MACOS = 256,
    EXETYPE_MACOS86 = 512,
};

struct vqOptions {
    bool is_applet = false;     // the file was recognised as an applet
    std::string script_path;    // the applet's full name; the player's own when it is linked
    std::string program_path;   // the player's executable
    uint32_t applet_offset = 0; // where the applet begins in a linked player's file, else 0
    std::vector<vqCLArg> clargs;

    bool quiet = false;
    bool no_sound = false;
    int32_t master_volume = 30;
    int32_t software_mode = 1;                // WPAMODE
    bool has_debug_device = false;            // the final error goes there, not to a requester
    std::optional<std::string> command_dump;  // PRIVATE1
    std::optional<std::string> constant_dump; // PRIVATE2

    // The compiler's options, which the player checks and does not act on.
    bool compile = false;
    uint32_t exe_types = EXETYPE_AROS;
    bool compress = false;
    bool overwrite = false;
    bool lock_settings = false;
};

// The options of this run.
inline vqOptions& rt_get_clargs() {
    static vqOptions options;
    return options;
}
