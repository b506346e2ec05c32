/*
 * Starts and stops the platform's services and works out what the player was started with.
 * plat_startup has to run first, since it reads the mark of a desktop start that
 * plat_started_from_workbench reports later. plat_workbench_args settles on the project or the
 * player itself, then turns the tool types of that file's icon into options by way of option_of.
 */
#include "platform/startup.h"

#include "base/blanks.h"
#include "host/paths.h"
#include "host/places.h"
#include "host/signals.h"
#include "host/system.h"
#include "platform/catalog.h"
#include "platform/debug.h"
#include "platform/dos.h"
#include "platform/icon.h"
#include "platform/temporary.h"
#include "platform/timers.h"

namespace {

// Stays false until plat_startup has read the environment.
bool from_workbench = false;

// Nothing for an entry that is empty or disabled by a parenthesis.
std::optional<vqToolOption> option_of(std::string_view tool_type) {
    tool_type = text_without_leading_blanks(tool_type);
    if (tool_type.empty() || tool_type.starts_with('('))
        return std::nullopt;
    const size_t equals = tool_type.find('=');
    // A switch without a value ends at its first blank: QUIET now gives the option QUIET.
    if (equals == tool_type.npos)
        return vqToolOption{std::string(tool_type.substr(0, tool_type.find(' ')))};

    std::string name(tool_type.substr(0, equals));
    // Blanks are dropped anywhere in the name, so MY KEY = 5 gives the name MYKEY and the value 5.
    std::erase(name, ' ');
    std::string_view value = text_without_leading_blanks(tool_type.substr(equals + 1));
    // A quoted value ends at the next quote and what follows is dropped; without a second quote it
    // runs to the end. An unquoted value keeps its trailing blanks.
    if (value.starts_with('"')) {
        value.remove_prefix(1);
        value = value.substr(0, value.find('"'));
    }
    return vqToolOption{std::move(name), std::string(value)};
}

// Enters the project's directory and returns the name that the project has there.
std::string enter_project(std::string_view word) {
    const std::string name = host_name_of_argument(word);
    const std::string file(dos_file_part(name));
    // When the directory cannot be entered, the current one is still in force, so the full name is
    // returned.
    if (dos_change_dir(dos_path_part(name)) != VQ_OK)
        return name;
    // Asked after the change of directory, because the bare file name now belongs to the new one.
    return host_name_of(file);
}

} // namespace

void plat_startup() {
    host_install_signal_handlers();
    from_workbench = host_take_environment("VELQUORIN_WORKBENCH") == "1";
}

void plat_shutdown() {
    plat_debug_shutdown();
    plat_timer_remove_all();
    plat_close_script_catalog();
    plat_remove_temp_directory();
}

std::string plat_program_name() { return host_name_of(host_executable_path()); }

bool plat_started_from_workbench() { return from_workbench; }

vqWorkbenchArgs plat_workbench_args(std::optional<std::string_view> project) {
    // The file comes first: enter_project may change the directory, and the icon is looked up by
    // the name it returns.
    vqWorkbenchArgs arguments{project ? enter_project(*project) : plat_program_name()};
    // Without an icon the options stay empty. Otherwise they keep the order of the tool types,
    // repeated names included.
    if (const std::optional<vqIconProperties> icon = icon_get_properties(arguments.file))
        for (const std::string& tool_type : icon->tool_types)
            if (std::optional<vqToolOption> option = option_of(tool_type))
                arguments.options.push_back(std::move(*option));
    return arguments;
}
