#include "app/usage.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "app/command_line.h"
#include "base/version.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/places.h"

namespace {

using enum vqOption;

constexpr size_t LINE_WIDTH = 79;
constexpr size_t HEADING_WIDTH = 15; // with the indentation before and the gap after

struct Group {
    std::string_view heading;
    std::span<const vqOption> options;
};

// The manual page's groups in its order, with the options that only the full description names,
// and then the groups that only that has.
constexpr vqOption DISPLAYS[] = {WINDOW, OWNSCREEN, PUBSCREEN, FULLSCREEN, FAKEFULLSCREEN};
constexpr vqOption SCREEN[] = {SCRWIDTH, SCRHEIGHT, DEPTH, HIDETITLEBAR};
constexpr vqOption WINDOWS[] = {BORDERLESS, SIZEABLE, FIXED, HIDEPOINTER, NOHIDE, NOMODESWITCH};
constexpr vqOption SCALING[] = {AUTOSCALE, LAYERSCALE, SCALEWIDTH, SCALEHEIGHT, SMOOTHSCALE};
constexpr vqOption SOUND[] = {NOSOUND, MASTERVOLUME};
constexpr vqOption DIAGNOSTICS[] = {DEBUGDEVICE, QUIET, PRIVATE1, PRIVATE2};
constexpr vqOption BITMAPS[] = {WPAMODE, USEQUARTZ, USEWPA};
constexpr vqOption BACKFILLS[] = {BACKFILL, STARTCOLOR, ENDCOLOR, BRUSH,       BRUSHFILE,
                                  PICXPOS,  PICYPOS,    PICTRANS, SCALEPICTURE};
constexpr vqOption COMPILER[] = {COMPILE,  EXETYPE,   LINKFILES,    LINKFONTS,
                                 COMPRESS, OVERWRITE, LOCKSETTINGS, PRIVATE3};

constexpr Group GROUPS[] = {
    {"displays", DISPLAYS}, {"screen", SCREEN},      {"window", WINDOWS},
    {"scaling", SCALING},   {"sound", SOUND},        {"diagnostics", DIAGNOSTICS},
    {"bitmaps", BITMAPS},   {"backfill", BACKFILLS}, {"compiler", COMPILER},
};

constexpr bool has_each_option_once() {
    return std::ranges::all_of(OPTION_TEMPLATE, [](const vqOptionTemplate& entry) {
        size_t count = 0;
        for (const Group& group : GROUPS)
            count += std::ranges::count(group.options, entry.option);
        return count == 1;
    });
}
static_assert(has_each_option_once(), "every option of the template belongs to one group");

const vqOptionTemplate& entry_of(vqOption option) {
    return *std::ranges::find(OPTION_TEMPLATE, option, &vqOptionTemplate::option);
}

// The heading, then the options one after another on as few lines as they fit.
std::string group_lines(const Group& group) {
    std::string lines = "  " + std::string(group.heading);
    lines.resize(HEADING_WIDTH, ' ');
    size_t line_start = 0;
    for (const vqOption option : group.options) {
        const vqOptionTemplate& entry = entry_of(option);
        std::string word = '-' + std::string(entry.name);
        if (entry.takes_value())
            word += ' ' + std::string(entry.value);
        const size_t column = lines.size() - line_start;
        if (column > HEADING_WIDTH && column + 1 + word.size() > LINE_WIDTH) {
            lines += '\n';
            line_start = lines.size();
            lines.append(HEADING_WIDTH, ' ');
        } else if (column > HEADING_WIDTH) {
            lines += ' ';
        }
        lines += word;
    }
    return lines + '\n';
}

// The installed pages lie beside the installed program, wherever that was put. Run from its build
// tree it finds none there, and names those of the source tree that it was built from, in full, so
// that what it prints opens them from any folder.
std::optional<std::string> beside_program(std::string_view from_program) {
    return host_real_path(host_join_path(host_executable_directory(), from_program));
}

std::optional<std::string> in_source_tree(std::string_view path) {
    return beside_program(host_join_path(VQ_SOURCE_FROM_PROGRAM, path));
}

// A path as one word of the shell, quoted only where it needs to be.
std::string shell_word(std::string_view path) {
    constexpr std::string_view PLAIN = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                       "0123456789/._+-,:@%=";
    if (path.find_first_not_of(PLAIN) == std::string_view::npos)
        return std::string(path);
    std::string word = "'";
    for (const char c : path) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

std::string manual_page() {
    constexpr std::string_view PAGE = "packaging/VelquorinPlayer.1";
    if (beside_program(VQ_MANUAL_FROM_PROGRAM))
        return "man VelquorinPlayer";
    return "man -l " + shell_word(in_source_tree(PAGE).value_or(std::string(PAGE)));
}

std::string options_description() {
    constexpr std::string_view DESCRIPTION = "docs/options.md";
    if (std::optional<std::string> installed =
            beside_program(VQ_DOCUMENTATION_FROM_PROGRAM "/options.md"))
        return *installed;
    return in_source_tree(DESCRIPTION).value_or(std::string(DESCRIPTION));
}

} // namespace

std::string app_usage() {
    std::string text = "Usage: VelquorinPlayer applet [-option [value]]...\n"
                       "Runs a Velquorin applet: a compiled script with its pictures, fonts and "
                       "sounds.\n\n"
                       "Options, whose names are case-blind:\n";
    for (const Group& group : GROUPS)
        text += group_lines(group);
    text += "\nAn option that the player does not know is kept for the applet, with the next\n"
            "word, so name the applet first.\n\n"
            "Described in full: " +
            manual_page() + "\n                   " + options_description() +
            "\nVelquorinPlayer " VQ_VERSION "\n";
    return text;
}
