/*
 * Turns the program's arguments into the settings of one run. app_parse_arguments collects them
 * from the shell or an icon, has them matched into a vqCommandLine, and passes that to
 * app_apply_options, which writes the options and display records through the apply_ functions.
 * These run in a fixed order and later ones overwrite what earlier ones set, so moving a call can
 * change which option wins. The first error ends the work, with the earlier settings left in
 * place.
 */
#include "app/options.h"

#include <cstdlib>

#include "app/link_list.h"
#include "app/stamp.h"
#include "app/usage.h"
#include "base/numbers.h"
#include "base/text.h"
#include "host/paths.h"
#include "host/system.h"
#include "platform/debug.h"
#include "platform/file.h"
#include "platform/services.h"
#include "platform/startup.h"
#include "runtime/number_syntax.h"

namespace {

using enum vqOption;

// The longest name accepted: 1027 characters pass and 1028 fail with ERR_NAME_TOO_LONG.
constexpr size_t MAX_BRUSH_FILE = 1027;

template <typename T>
struct Word {
    std::string_view name;
    T value;
};

// RAINBOW and GRADIENT are two words for the same type.
constexpr Word<vqBackfillType> BACKFILL_WORDS[] = {
    {"COLOR", vqBackfillType::Color},       {"RAINBOW", vqBackfillType::Gradient},
    {"GRADIENT", vqBackfillType::Gradient}, {"TEXTURE", vqBackfillType::Texture},
    {"PICTURE", vqBackfillType::Picture},
};

constexpr Word<vqExeType> EXE_TYPE_WORDS[] = {
    {"CLASSIC", EXETYPE_CLASSIC},   {"MORPHOS", EXETYPE_MORPHOS}, {"WARPOS", EXETYPE_WARPOS},
    {"AMIGAOS4", EXETYPE_AMIGAOS4}, {"AROS", EXETYPE_AROS},       {"APPLET", EXETYPE_APPLET},
    {"WIN32", EXETYPE_WIN32},       {"LINUX", EXETYPE_LINUX},     {"MACOS", EXETYPE_MACOS},
    {"MACOS86", EXETYPE_MACOS86},
};

// Options that do nothing but set one display flag. SMOOTHSCALE is not among them because it
// counts only together with AUTOSCALE or LAYERSCALE, which apply_scaling checks.
constexpr std::pair<vqOption, vqDisplayFlag> FLAG_OPTIONS[] = {
    {BORDERLESS, DISPLAY_BORDERLESS},
    {SIZEABLE, DISPLAY_SIZEABLE},
    {FIXED, DISPLAY_FIXED},
    {NOHIDE, DISPLAY_NO_HIDE},
    {HIDEPOINTER, DISPLAY_HIDE_POINTER},
    {NOMODESWITCH, DISPLAY_NO_MODE_SWITCH},
    {USEQUARTZ, DISPLAY_USE_QUARTZ},
    {AUTOSCALE, DISPLAY_AUTO_SCALE},
    {LAYERSCALE, DISPLAY_LAYER_SCALE},
};

// Compares without regard to case and returns the first match. The caller chooses the error for a
// word that is not in the table.
template <typename T, size_t N>
vqResult<T> find_word(const Word<T> (&words)[N], std::string_view name, vqError unknown) {
    for (const Word<T>& word : words)
        if (text_equal_nocase(word.name, name))
            return word.value;
    return unknown;
}

// An option that was not given leaves the number untouched, so whatever default the record holds
// survives.
vqError read_number(const vqCommandLine& line, vqOption option, int32_t& number) {
    if (const auto text = line.value(option))
        number = to_int32(VQ_TRY(app_parse_number(*text)).value);
    return VQ_OK;
}

// A percentage is stored as a negative number to tell it from a plain size: 640 gives 640, and 50%
// gives -50.
vqError read_scale(const vqCommandLine& line, vqOption option, int32_t& scale) {
    if (const auto text = line.value(option)) {
        const vqParsedNumber number = VQ_TRY(app_parse_number(*text));
        // When the number fills the whole text, length equals the text's size, and a std::string
        // yields a NUL there, so the look at the next character needs no check of its own.
        scale = to_int32((*text)[number.length] == '%' ? -number.value : number.value);
    }
    return VQ_OK;
}

vqError apply_window(const vqCommandLine& line, vqDisplaySettings& display) {
    if (line.has(WINDOW))
        display.display_mode = vqDisplayMode::Windowed;
    if (line.has(HIDETITLEBAR))
        display.title_bar = vqTitleBar::Hidden;
    for (const auto& [option, flag] : FLAG_OPTIONS)
        if (line.has(option))
            display.display_flags |= flag;
    // Both flags are already set when the two scaling kinds are refused, so the display record is
    // not to be used after this error.
    return line.has(AUTOSCALE) && line.has(LAYERSCALE) ? ERR_WRONG_ARGUMENTS : VQ_OK;
}

vqError apply_scaling(const vqCommandLine& line, vqDisplaySettings& display) {
    // Without a scaling kind the size options are not even parsed, so a malformed SCALEWIDTH
    // causes no error here.
    if (!line.has(AUTOSCALE) && !line.has(LAYERSCALE))
        return VQ_OK;
    if (line.has(SMOOTHSCALE))
        display.display_flags |= DISPLAY_SMOOTH_SCALE;
    VQ_TRY(read_scale(line, SCALEWIDTH, display.scale_width));
    return read_scale(line, SCALEHEIGHT, display.scale_height);
}

// One of the three modes that exclude each other.
vqError apply_screen_mode(const vqCommandLine& line, vqOption option, vqDisplayMode mode,
                          vqDisplaySettings& display) {
    if (!line.has(option))
        return VQ_OK;
    // Adds the three answers as 0 or 1. The test runs only when this call's own option was given,
    // but each of the three modes has such a call, so any pair is caught by the first call that
    // concerns it.
    if (line.has(OWNSCREEN) + line.has(FULLSCREEN) + line.has(FAKEFULLSCREEN) > 1)
        return ERR_WRONG_ARGUMENTS;
    display.display_mode = mode;
    return VQ_OK;
}

// The depth and the sizes are read whether or not OWNSCREEN was given.
vqError apply_screen(const vqCommandLine& line, vqDisplaySettings& display) {
    VQ_TRY(apply_screen_mode(line, OWNSCREEN, vqDisplayMode::OwnScreen, display));
    VQ_TRY(read_number(line, DEPTH, display.screen_depth));
    VQ_TRY(read_number(line, SCRWIDTH, display.screen_width));
    return read_number(line, SCRHEIGHT, display.screen_height);
}

// A colour needs its start, a gradient both ends, and a texture or picture a brush from one of the
// two sources.
bool backfill_is_complete(const vqCommandLine& line, vqBackfillType type) {
    if (type == vqBackfillType::Color)
        return line.has(STARTCOLOR);
    if (type == vqBackfillType::Gradient)
        return line.has(STARTCOLOR) && line.has(ENDCOLOR);
    return line.has(BRUSH) || line.has(BRUSHFILE);
}

vqError apply_backfill(const vqCommandLine& line, vqBackfill& backfill) {
    const auto word = line.value(BACKFILL);
    // Without BACKFILL the options that belong to it are ignored, values included.
    if (!word)
        return VQ_OK;
    backfill.type = VQ_TRY(find_word(BACKFILL_WORDS, *word, ERR_BACKFILL));
    // A brush number and a brush file together are refused, whatever the type, as it would be
    // unclear which one counts.
    if ((line.has(BRUSH) && line.has(BRUSHFILE)) || !backfill_is_complete(line, backfill.type))
        return ERR_BACKFILL;

    VQ_TRY(read_number(line, BRUSH, backfill.brush));
    backfill.brush_file = line.value(BRUSHFILE).value_or("");
    if (backfill.brush_file.size() > MAX_BRUSH_FILE)
        return ERR_NAME_TOO_LONG;
    VQ_TRY(read_number(line, STARTCOLOR, backfill.start_color));
    VQ_TRY(read_number(line, ENDCOLOR, backfill.end_color));
    backfill.scale_picture = line.has(SCALEPICTURE);
    VQ_TRY(read_number(line, PICXPOS, backfill.picture_x));
    VQ_TRY(read_number(line, PICYPOS, backfill.picture_y));
    return read_number(line, PICTRANS, backfill.picture_transparency);
}

vqError apply_public_screen(const vqCommandLine& line, vqDisplaySettings& display) {
    if (const auto name = line.value(PUBSCREEN)) {
        // The screen is looked up first, so a failed search leaves the display mode alone. On
        // success the windowed mode replaces an OWNSCREEN applied earlier.
        VQ_TRY(plat_find_pubscreen(*name));
        display.display_mode = vqDisplayMode::Windowed;
    }
    return VQ_OK;
}

// Collects the types as bits of one number. For CLASSIC+WARPOS the plus is found at 7, the first
// word is looked up, eight characters are dropped, and WARPOS is the last word since no plus
// follows. An unknown word, or an empty one as after a trailing plus, fails the whole list.
vqResult<uint32_t> parse_exe_types(std::string_view words) {
    for (uint32_t types = 0;;) {
        const size_t plus = words.find('+');
        types |=
            VQ_TRY(find_word(EXE_TYPE_WORDS, words.substr(0, plus), ERR_UNKNOWN_EXECUTABLE_TYPE));
        if (plus == words.npos)
            return types;
        words.remove_prefix(plus + 1);
    }
}

vqError apply_compiler_options(const vqCommandLine& line, vqOptions& options) {
    options.compile = line.has(COMPILE);
    options.overwrite = line.has(OVERWRITE);
    options.lock_settings = line.has(LOCKSETTINGS);
    options.compress = line.has(COMPRESS);
    if (const auto words = line.value(EXETYPE))
        options.exe_types = VQ_TRY(parse_exe_types(*words));

    // The lists are read and checked only when compiling; otherwise a missing or bad file goes
    // unnoticed.
    for (const vqOption list : {LINKFILES, LINKFONTS})
        if (const auto file = line.value(list); file && options.compile)
            VQ_TRY(app_check_link_list(text_of(VQ_TRY(file_read_all(*file)))));
    return VQ_OK;
}

// The program's own name must already be gone from the words, as app_parse_arguments sees to.
std::vector<vqArgument> shell_arguments(std::span<char* const> words) {
    std::vector<vqArgument> arguments;
    for (const char* word : words)
        arguments.push_back(app_shell_argument(word));
    return arguments;
}

void read_as_shell_line(vqCommandLine& line) {
    // A question mark alone asks how to start the player.
    if (line.file == "?")
        line.file.reset();

    // A shell's user writes the host's paths.
    if (line.file)
        line.file = host_name_of_argument(*line.file);
    // These are the options whose values are paths. The others, DEBUGDEVICE and PUBSCREEN among
    // them, stay as typed.
    for (const vqOption option : {BRUSHFILE, PRIVATE1, PRIVATE2, LINKFILES, LINKFONTS})
        if (const auto path = line.value(option))
            line.options[option] = host_name_of_argument(*path);
}

// Makes the icon's project and tool options look like a command line, so that both kinds of start
// go through the same matching. An option DEPTH with the value 24 becomes the two arguments -DEPTH
// and 24.
std::vector<vqArgument> icon_arguments(std::span<char* const> words) {
    const bool has_project = !words.empty();
    const vqWorkbenchArgs icon =
        plat_workbench_args(has_project ? std::optional(words.front()) : std::nullopt);
    // The tool started without a project runs itself: a linked player its own applet, an
    // unlinked one nothing, as from a shell.
    std::vector<vqArgument> arguments;
    // The project goes first, ahead of the options, as the applet's name does on a shell line.
    if (has_project)
        arguments.push_back({icon.file, true});
    for (const vqToolOption& option : icon.options) {
        arguments.push_back({'-' + option.name});
        if (option.value)
            arguments.push_back({*option.value, true});
    }
    return arguments;
}

// The flag tells app_apply_options that a device is open, so that it does not open it a second
// time.
void open_debug_device(const std::string& device, vqOptions& options) {
    plat_debug_open(device);
    options.has_debug_device = true;
}

// A command line that cannot be matched is reported to the device that it names, if any.
vqResult<vqCommandLine> match_arguments(std::span<const vqArgument> arguments, vqOptions& options) {
    vqResult<vqCommandLine> line = app_match_arguments(arguments);
    // There is no matched line to ask after a failure, so the device is searched for in the raw
    // arguments. The error itself is still returned.
    if (!line)
        if (const auto device = app_find_value(arguments, DEBUGDEVICE))
            open_debug_device(*device, options);
    return line;
}

vqError apply_all(const vqCommandLine& line, vqOptions& options, vqDisplaySettings& display) {
    const bool linked = options.applet_offset != 0;
    if (!linked && !line.file)
        return ERR_USER_ABORT;
    // A player with an applet appended runs its own file, and a file named on the line is not used
    // as the script.
    options.script_path = linked ? options.program_path : *line.file;
    options.clargs = line.unknown;
    if (const auto mode = line.value(WPAMODE))
        options.software_mode = saturate_to_int32(std::strtoll(mode->c_str(), nullptr, 10));

    VQ_TRY(apply_window(line, display));
    VQ_TRY(apply_scaling(line, display));
    VQ_TRY(apply_screen(line, display));
    VQ_TRY(apply_backfill(line, display.backfill));
    // A linked player is quiet even without the option.
    options.quiet = linked || line.has(QUIET);
    VQ_TRY(apply_public_screen(line, display));
    VQ_TRY(read_number(line, MASTERVOLUME, options.master_volume));
    options.no_sound = line.has(NOSOUND);
    VQ_TRY(apply_compiler_options(line, options));
    options.command_dump = line.value(PRIVATE1);
    options.constant_dump = line.value(PRIVATE2);
    if (const auto device = line.value(DEBUGDEVICE))
        open_debug_device(*device, options);
    // These two come after the public screen because they have to win over the windowed mode that
    // it sets. Their order between themselves does not matter, since giving both is an error.
    VQ_TRY(apply_screen_mode(line, FAKEFULLSCREEN, vqDisplayMode::FakeFullScreen, display));
    return apply_screen_mode(line, FULLSCREEN, vqDisplayMode::FullScreen, display);
}

} // namespace

vqError app_apply_options(const vqCommandLine& line, vqOptions& options,
                          vqDisplaySettings& display) {
    const vqError error = apply_all(line, options, display);
    // The device that the user named gets the report of an option that failed before it was
    // opened, as it gets every other.
    if (error != VQ_OK && !options.has_debug_device)
        if (const auto device = line.value(DEBUGDEVICE))
            open_debug_device(*device, options);
    return error;
}

vqError app_parse_arguments(std::span<char* const> program_arguments) {
    vqOptions& options = rt_get_clargs();
    // Both fields must be set before the options are applied: apply_all uses the offset to tell a
    // linked player and the path as its script.
    options.program_path = plat_program_name();
    options.applet_offset = app_stamped_offset();

    // A program can be started with no arguments at all, not even its name, and a subspan from 1
    // of an empty span would be undefined.
    const auto words = program_arguments.subspan(program_arguments.empty() ? 0 : 1);
    const bool from_icon = plat_started_from_workbench();
    const std::vector<vqArgument> arguments =
        from_icon ? icon_arguments(words) : shell_arguments(words);
    vqCommandLine line = VQ_TRY(match_arguments(arguments, options));
    // Only a shell line has its paths converted; names from an icon are taken as they come.
    if (!from_icon)
        read_as_shell_line(line);
    // Must follow read_as_shell_line, which turns a lone question mark into no file. The same
    // condition then makes apply_all return ERR_USER_ABORT, so the usage text is printed and
    // nothing runs.
    if (!line.file && options.applet_offset == 0)
        host_write_output(app_usage());
    return app_apply_options(line, options, rt_get_applet());
}
