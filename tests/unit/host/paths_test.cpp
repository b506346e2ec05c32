/*
 * Checks the way from names with volumes to host paths and back. The fixture provides a scratch
 * directory `here` inside `top`, and the environment directories lie in `top` as well. Files are
 * created first, because existing entries decide how a name is read.
 */
#include "host/paths.h"

#include "host/places.h"
#include "unit/scratch_directory.h"

namespace fs = std::filesystem;

using Paths = ScratchDirectory;

TEST_F(Paths, NamesBecomeHostPaths) {
    // The two names differ only in case, so an exact match has to win over one that ignores case.
    put("Data/Pic.png");
    put("Data/pic.PNG");
    // This file makes "a:b" a name in the directory, where the part before the colon would
    // otherwise be a volume.
    put("a:b");
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", here},
        {"data/new", here + "/Data/new"},
        {"DATA/pic.PNG", here + "/Data/pic.PNG"},
        {"Data/Pic.png", here + "/Data/Pic.png"},
        {"Data/", here + "/Data"},
        {"Data//x", here + "/x"},
        {"/", top},
        {"/x", top + "/x"},
        {":", "/"},
        {"sys:" + here.substr(1), here},
        {"Work:x", top + "/HOME/x"},
        {"T:x", top + "/XDG_RUNTIME_DIR/velquorin/ram/T/x"},
        {"ENVARC:", top + "/XDG_CONFIG_HOME/velquorin/envarc"},
        {"NIL:", "/dev/null"},
        {"a:b", here + "/a:b"},
        {"Data/c:d", here + "/Data/c:d"},
        {std::string("x\0/y", 4), here + "/x"},
        {"dh0:x", std::nullopt},
        {"RAM:/x", std::nullopt},
        {":::memory12345678", std::nullopt},
    };
    // A leading or doubled slash goes up one directory, so "Data//x" is x beside Data. RAM: has no
    // parent to go up to, and "RAM:/x" has no path.
    for (const auto& [name, path] : cases)
        EXPECT_EQ(host_path_of(name), path) << name;
    EXPECT_TRUE(host_is_program(host_path_of("C:SH").value()));
    EXPECT_EQ(fs::status(*host_path_of("FONTS:")).permissions(), fs::perms::owner_all);
}

TEST_F(Paths, HostPathsSurviveTheWayThroughAName) {
    // Each file holds its own path as contents, so reading it back shows that the name led to the
    // very same file.
    for (const std::string& path : std::vector<std::string>{
             "a/b", "./c", "../d", "a//e", "RAM:f", here + "/g:h", "a/../#?", "/" + here + "/i"}) {
        put(path, path);
        EXPECT_EQ(contents_of(host_path_of(host_name_of(path)).value()), path);
    }
    EXPECT_EQ(host_name_of_argument("a/b"), "a/b");
    EXPECT_EQ(host_name_of_argument("work:x"), "work:x");
    EXPECT_EQ(host_name_of_argument("/x/y"), "Root:x/y");
}

TEST_F(Paths, APlantedLinkIsNoRuntimeDirectory) {
    set_variable("XDG_RUNTIME_DIR", "");
    // With the variable empty, the fallback is a directory in TMPDIR named after the user. A link
    // in its place is refused, even though it leads to a directory of the same user.
    fs::create_directory_symlink(here, top + "/TMPDIR/velquorin-" + std::to_string(geteuid()));
    EXPECT_EQ(host_path_of("RAM:x"), std::nullopt);
}
