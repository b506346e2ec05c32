/*
 * Translates between the names that scripts use and host paths. A name is matched against the null
 * device and a table of volumes, whose entry supplies a starting directory; without a volume it
 * starts from the current directory. The rest is then walked one component at a time, each looked
 * up on disk without regard to case. The way back is mostly work on text, and asks the system only
 * for the current directory and for what a link before ".." leads to.
 */
#include "host/paths.h"

#include <algorithm>

#include "base/text.h"
#include "host/files.h"
#include "host/places.h"

namespace {

using Path = std::optional<std::string>;

constexpr size_t MAX_HOST_PATH = 4095;

struct Volume {
    std::string_view name;
    Path (*locate)(std::string_view rest); // the directory in which `rest` is looked for
};

Path root_directory(std::string_view) { return "/"; }
Path home_directory(std::string_view) { return host_home_directory(); }

// The directory depends on `rest`, so "C:" stands for the whole search path. A program that is not
// found falls back to the first directory, which still gives its name a path.
Path command_directory(std::string_view rest) {
    if (const Path program = host_find_program(rest))
        return host_parent_path(*program);
    const std::vector<std::string> directories = host_search_path();
    return directories.empty() ? Path() : directories.front();
}

// "Root:" must stay first, since host_name_of takes its prefix from the first entry. Each name
// includes its colon, which keeps "S:" from matching "SYS:".
constexpr Volume VOLUMES[] = {
    {"Root:", root_directory},
    {"SYS:", root_directory},
    {"HOME:", home_directory},
    {"Work:", home_directory},
    {"PROGDIR:", [](std::string_view) -> Path { return host_executable_directory(); }},
    {"RAM:", [](std::string_view) { return host_runtime_subdirectory(RAM_SUBDIRECTORY); }},
    {"T:", [](std::string_view) { return host_runtime_subdirectory("ram/T"); }},
    {"ENV:", [](std::string_view) { return host_runtime_subdirectory("ram/ENV"); }},
    {"ENVARC:", [](std::string_view) { return host_config_subdirectory("envarc"); }},
    {"S:", [](std::string_view) { return host_config_subdirectory("s"); }},
    {"FONTS:", [](std::string_view) { return host_data_subdirectory("fonts"); }},
    {"LOCALE:", [](std::string_view) { return host_data_subdirectory("locale"); }},
    {"C:", command_directory},
};

const Volume* find_volume(std::string_view name) {
    for (const Volume& volume : VOLUMES)
        if (text_starts_with_nocase(name, volume.name))
            return &volume;
    return nullptr;
}

bool entry_exists(std::string_view directory, std::string_view entry) {
    // Links are not followed, so one that points nowhere still counts as an entry.
    return host_file_kind(host_join_path(directory, entry), vqLinks::Keep).has_value();
}

// Follows the components of `rest`. An empty one is the parent, but never above `floor`.
Path descend(std::string path, std::string_view rest, size_t floor) {
    while (!rest.empty()) {
        const std::string_view component = rest.substr(0, rest.find('/'));
        // Takes the slash along with the component, if there is one. So "a/" is the same as "a",
        // while "a//b" goes into a, back out, and ends at b.
        rest.remove_prefix(std::min(rest.size(), component.size() + 1));
        if (component.empty() && path.size() <= floor)
            return std::nullopt;
        if (component.empty())
            path = host_parent_path(path);
        else
            path = host_join_path(path, host_find_entry(path, component));
    }
    return path;
}

bool reads_the_same_as_name(std::string_view path) {
    return host_volume_length(path) == 0 &&
           std::ranges::none_of(text_split(path, '/'), [](std::string_view component) {
               return component.empty() || component == "." || component == "..";
           });
}

} // namespace

size_t host_volume_length(std::string_view name) {
    const size_t separator = name.find_first_of(":/");
    // Gives 5 for "Work:a/b" and 0 for "a/b:c", where the slash comes first.
    return separator != name.npos && name[separator] == ':' ? separator + 1 : 0;
}

bool host_begins_with_volume(std::string_view name) {
    return find_volume(name) || text_starts_with_nocase(name, NULL_DEVICE_NAME);
}

std::optional<std::string> host_path_of(std::string_view name) {
    name = text_until_nul(name);
    if (name.size() > MAX_HOST_PATH || name.starts_with(":::"))
        return std::nullopt;
    // Tested before the volumes, as "NIL:" is not in their table; whatever follows the colon is
    // ignored.
    if (text_starts_with_nocase(name, NULL_DEVICE_NAME))
        return "/dev/null";
    if (name.starts_with(':'))
        return descend("/", name.substr(1), 0);
    if (const Volume* volume = find_volume(name)) {
        const std::string_view rest = name.substr(volume->name.size());
        const Path top = volume->locate(rest);
        // A volume's own directory is its floor, so "Work:/x" gives nothing. The root gets floor 0
        // instead: it is its own parent, and "Root:/x" is "/x".
        return top ? descend(*top, rest, *top == "/" ? 0 : top->size()) : std::nullopt;
    }
    const Path current = host_current_directory();
    if (!current)
        return std::nullopt;
    // What looks like an unknown volume can be a host name with a colon, fresh from a listing.
    if (host_volume_length(name) > 0 && !entry_exists(*current, name.substr(0, name.find('/'))))
        return std::nullopt;
    // With floor 0 a relative name may climb out of the current directory: "/x" is x in its
    // parent.
    return descend(*current, name, 0);
}

std::string host_name_of(std::string_view path) {
    if (path.empty() || reads_the_same_as_name(path))
        return std::string(path);
    std::string full = path.starts_with('/') ? "/" : host_current_directory().value_or("/");
    for (const std::string_view component : text_split(path, '/')) {
        if (component == "..")
            full = host_parent_path(host_real_path(full).value_or(full));
        else if (!component.empty() && component != ".")
            full = host_join_path(full, component);
    }
    // Drops the leading slash, which the volume replaces: "/usr/lib" becomes "Root:usr/lib".
    return std::string(VOLUMES[0].name) + full.substr(1);
}

std::string host_name_of_argument(std::string_view word) {
    if (host_begins_with_volume(word))
        return std::string(word);
    // A volume that does not exist is better reported as it was typed.
    const bool is_path = host_volume_length(word) == 0 || host_file_kind(std::string(word));
    return is_path ? host_name_of(word) : std::string(word);
}

std::string host_join_path(std::string_view directory, std::string_view entry) {
    std::string path(directory);
    if (!path.ends_with('/'))
        path += '/';
    return path.append(entry);
}

std::string host_parent_path(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == path.npos ? "/" : std::string(path.substr(0, slash));
}

std::string host_last_component(std::string_view path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is returned.
    return std::string(path.substr(path.rfind('/') + 1));
}

std::string host_find_entry(const std::string& directory, std::string_view entry) {
    if (entry_exists(directory, entry))
        return std::string(entry);
    // The least of the matching names wins, whatever order the directory lists them in: "readme"
    // finds "README" before "Readme".
    std::optional<std::string> found;
    if (const auto names = host_list_directory(directory))
        for (const std::string& name : *names)
            if (text_equal_nocase(name, entry) && (!found || name < *found))
                found = name;
    return found.value_or(std::string(entry));
}
