// Where the player and its user keep things. All of these are host paths. The directories that are
// the player's own are made on first use, for the user alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The real path of the running executable, and the directory that holds it.
const std::string& host_executable_path();
std::string host_executable_directory();

std::string host_home_directory();

// $XDG_RUNTIME_DIR/velquorin, else a directory of the user's own among the temporary files. Nothing
// when it cannot be made or is somebody else's.
std::optional<std::string> host_runtime_directory();

// The one entry of that directory that is no ARexx port.
constexpr std::string_view RAM_SUBDIRECTORY = "ram";

// A directory below the player's folder for running, for settings and for data.
std::optional<std::string> host_runtime_subdirectory(std::string_view name);
std::optional<std::string> host_config_subdirectory(std::string_view name);
std::optional<std::string> host_data_subdirectory(std::string_view name);

// A new directory that no other run knows.
std::optional<std::string> host_make_private_directory();

// The absolute directories of $PATH.
std::vector<std::string> host_search_path();

bool host_is_program(const std::string& path);

// The program of this name on the search path; one that differs in case will do if there is none.
std::optional<std::string> host_find_program(std::string_view name);
