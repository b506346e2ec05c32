// The platform's first and last steps, and how the player was started.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Installs the signal handlers. Everything else starts on first use, so nothing here can fail.
void plat_startup();

// Drops the timers and the script's catalog, and removes the directory of temporary names if it is
// empty by now.
void plat_shutdown();

// The full name of the running executable.
std::string plat_program_name();

// Whether the desktop's entry started the player, rather than a shell. Known after plat_startup.
bool plat_started_from_workbench();

struct vqToolOption {
    std::string name;                 // without a "-"
    std::optional<std::string> value; // one word, whatever it holds
};

struct vqWorkbenchArgs {
    std::string file;
    std::vector<vqToolOption> options;
};

// The arguments of a Workbench start: the project (a word of the command line) or, without one,
// the player itself, and the tool types of its icon. A project's directory becomes the current one.
vqWorkbenchArgs plat_workbench_args(std::optional<std::string_view> project);
