// The border between the player's file names and the host's paths (see docs/paths.md).
//
// A *name* has the syntax that scripts use, "Volume:dir/file"; a *path* is what Linux takes. Paths
// that come from outside become names where they enter, and a name becomes a path only here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr std::string_view NULL_DEVICE_NAME = "NIL:";

// The absolute path of a name. What does not exist yet keeps the spelling it has in the name.
// Nothing for an unknown volume. The name ends at its first NUL.
std::optional<std::string> host_path_of(std::string_view name);

// The name of a path: "Root:..." for an absolute one. A relative path that reads the same in both
// syntaxes stays as it is.
std::string host_name_of(std::string_view path);

// The name for a word of the command line, which may be either: one that begins with a known
// volume is a name already.
std::string host_name_of_argument(std::string_view word);

// The length of the "Volume:" that a name begins with, known or not; 0 when it has none. A colon
// after the first "/" is an ordinary character.
size_t host_volume_length(std::string_view name);

// Whether that volume is a known one.
bool host_begins_with_volume(std::string_view name);

// `directory`/`entry`, the entry being taken literally.
std::string host_join_path(std::string_view directory, std::string_view entry);

// The directory that holds an absolute path, and what it is called there.
std::string host_parent_path(std::string_view path);
std::string host_last_component(std::string_view path);

// The spelling under which a directory holds `entry`: its own if that exists, else one that differs
// only in case. Its own again when there is none.
std::string host_find_entry(const std::string& directory, std::string_view entry);
