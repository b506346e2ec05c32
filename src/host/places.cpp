/*
 * Finds the player's directories and programs from environment variables, the password database
 * and /proc, and creates the directories that are its own. A variable that should name a directory
 * counts only if it holds an absolute path; otherwise the default applies. ensure_directory serves
 * places below a base that is already the user's, claim_directory those where others may write, so
 * host_runtime_subdirectory claims its base before it creates anything inside.
 */
#include "host/places.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"
#include "host/files.h"
#include "host/paths.h"
#include "host/system.h"

namespace {

constexpr const char* OWN_FOLDER = "velquorin";

std::optional<std::string> absolute_path_in(const char* variable) {
    const std::optional<std::string> path = host_environment(variable);
    return path && path->starts_with('/') ? path : std::nullopt;
}

std::string shared_temporary_directory() { return absolute_path_in("TMPDIR").value_or("/tmp"); }

// Makes the directory and all that is missing above it.
std::optional<std::string> ensure_directory(const std::string& path) {
    // For "/a/b" the loop makes "/a", then "/a/b", where find returns npos and ends it. Starting
    // at end + 1 skips the leading slash. Failures of mkdir are ignored, since parents often exist
    // already.
    if (!host_file_kind(path))
        for (size_t end = 0; end != std::string::npos;) {
            end = path.find('/', end + 1);
            mkdir(path.substr(0, end).c_str(), S_IRWXU);
        }
    // This look decides: a directory that another process made meanwhile will do, a plain file in
    // the way will not.
    if (host_file_kind(path) != vqFileKind::Directory)
        return std::nullopt;
    return path;
}

// In a place where others may write, the name could be anybody's directory or link.
std::optional<std::string> claim_directory(const std::string& path) {
    // The result is not needed: a directory that was there before has to pass the same checks as a
    // new one.
    mkdir(path.c_str(), S_IRWXU);
    struct stat status;
    // lstat does not follow links, so a link to a directory fails S_ISDIR.
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return std::nullopt;
    // An own directory with mode 0755 still has bits for group and others, and is narrowed to 0700
    // before use.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0 && chmod(path.c_str(), S_IRWXU) != 0)
        return std::nullopt;
    return path;
}

std::optional<std::string> user_subdirectory(const char* variable, std::string_view in_home,
                                             std::string_view name) {
    // With XDG_CONFIG_HOME unset and a home of /home/user, settings go below
    // /home/user/.config/velquorin.
    const std::string base =
        absolute_path_in(variable).value_or(host_join_path(host_home_directory(), in_home));
    return ensure_directory(host_join_path(host_join_path(base, OWN_FOLDER), name));
}

std::string find_executable() {
    if (const auto path = host_real_path("/proc/self/exe"))
        return *path;
    // The kernel passes on the path the program was started with. A relative one is resolved
    // against the current directory.
    const char* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return host_real_path(started_as ? started_as : "").value_or("");
}

} // namespace

const std::string& host_executable_path() {
    // Worked out once, so the reference that callers get stays valid and does not change.
    static const std::string path = find_executable();
    return path;
}

std::string host_executable_directory() { return host_parent_path(host_executable_path()); }

std::string host_home_directory() {
    if (const auto home = absolute_path_in("HOME"))
        return *home;
    // The entry lies in storage that a later lookup may overwrite; the returned string is a copy.
    const passwd* user = getpwuid(geteuid());
    return user ? user->pw_dir : "/";
}

std::optional<std::string> host_runtime_directory() {
    if (const auto base = absolute_path_in("XDG_RUNTIME_DIR"))
        if (const auto directory = claim_directory(host_join_path(*base, OWN_FOLDER)))
            return directory;
    // Also reached when the first base is set but cannot be claimed. The user id in the name, as
    // in velquorin-1000, keeps users apart in the shared directory.
    return claim_directory(
        host_join_path(shared_temporary_directory(), text_format("%s-%u", OWN_FOLDER, geteuid())));
}

std::optional<std::string> host_runtime_subdirectory(std::string_view name) {
    const std::optional<std::string> base = host_runtime_directory();
    return base ? ensure_directory(host_join_path(*base, name)) : std::nullopt;
}

std::optional<std::string> host_config_subdirectory(std::string_view name) {
    return user_subdirectory("XDG_CONFIG_HOME", ".config", name);
}

std::optional<std::string> host_data_subdirectory(std::string_view name) {
    return user_subdirectory("XDG_DATA_HOME", ".local/share", name);
}

std::optional<std::string> host_make_private_directory() {
    std::string path =
        host_join_path(shared_temporary_directory(), text_format("%s-XXXXXX", OWN_FOLDER));
    // mkdtemp writes the name it chose over the X's, so afterwards path holds the real directory.
    if (!mkdtemp(path.data()))
        return std::nullopt;
    return path;
}

std::vector<std::string> host_search_path() {
    const std::string list = host_environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::vector<std::string> directories;
    for (const std::string_view directory : text_split(list, ':'))
        if (directory.starts_with('/'))
            directories.emplace_back(directory);
    return directories;
}

bool host_is_program(const std::string& path) {
    // Directories can pass the X_OK test too, hence the check for a file.
    return host_file_kind(path) == vqFileKind::File && access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> host_find_program(std::string_view name) {
    const std::vector<std::string> directories = host_search_path();
    // The whole path is searched for the exact name first, so an exact match in the last directory
    // beats one in the first that differs in case.
    for (const bool exactly : {true, false})
        for (const std::string& directory : directories) {
            const std::string path =
                host_join_path(directory, exactly ? name : host_find_entry(directory, name));
            if (host_is_program(path))
                return path;
        }
    return std::nullopt;
}
