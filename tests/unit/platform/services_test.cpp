/*
 * Checks the platform services a script relies on: catalogs, icons, start options, temporary
 * names, URLs, qualifiers, dates and debug output. Catalogs and icons are built byte by byte by
 * the helpers below, so that tests can compare whole files or cut them at every length.
 * Environment variables, resource limits and the working directory steer the services, so the
 * order of set-up and call matters in most tests.
 */
#include <SDL2/SDL_keyboard.h>
#include <csignal>
#include <sys/resource.h>

#include "base/bytes.h"
#include "host/paths.h"
#include "platform/catalog.h"
#include "platform/dates.h"
#include "platform/debug.h"
#include "platform/icon.h"
#include "platform/programs.h"
#include "platform/services.h"
#include "platform/startup.h"
#include "platform/temporary.h"
#include "platform/waits.h"
#include "unit/scratch_directory.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// A four-byte big-endian length followed by the bytes. Padding added behind the result is not
// counted.
std::string counted(const std::string& bytes) {
    vqByteWriter writer;
    writer.be32(bytes.size());
    writer.put(bytes);
    return std::string(text_of(writer.bytes));
}

// Holds the texts 1 and 7.
std::string catalog_with(const std::string& first) {
    // The unsigned negation gives the distance to the next multiple of four: size 2 needs 2 zeros,
    // size 4 none.
    const std::string padding(-first.size() % 4, '\0');
    // Lengths nest, so each inner part is complete before the outer one is counted. The s suffix
    // keeps zero bytes that a plain literal would end at.
    return "FORM" + counted("CTLGFVER" + counted("$VER: game.catalog 3.1 (1.1.09)\0"s) + "STRS" +
                            counted("\0\0\0\1"s + counted(first) + padding + "\0\0\0\7"s +
                                    counted("sieben\0\0"s)));
}

// A project's icon with one image of 17 x 2 x 1, and something newer behind the tool types.
std::string icon_with(const std::string& tool, const std::vector<std::string>& tool_types) {
    std::string icon = "\xE3\x10" + std::string(76, '\0');
    icon[25] = icon[53] = icon[57] = 1;
    // This byte is the icon's type, which the tests read back as 4.
    icon[48] = 4;
    // A row of 17 pixels takes two 16-bit words, so two rows in one plane are 8 bytes, the length
    // of the text "8 pixels".
    icon += "\0\0\0\0\0\x11\0\2\0\1"s + std::string(10, '\1') + "8 pixels" + counted(tool + '\0');
    // The table size counts one entry of four bytes more than there are tool types: two give 12.
    icon += "\0\0\0"s + char(4 * tool_types.size() + 4);
    for (const std::string& tool_type : tool_types)
        icon += counted(tool_type + '\0');
    return icon + "FORM and the rest";
}

} // namespace

using Services = ScratchDirectory;

TEST_F(Services, CatalogsFollowTheUsersLanguages) {
    const std::string catalogs = top + "/XDG_DATA_HOME/velquorin/locale/Catalogs/";
    put(catalogs + "deutsch/game.catalog", catalog_with("eins!"));
    put(catalogs + "fr/game.catalog", catalog_with("un"));
    // Counts only while LANGUAGE is empty, as in the last case. In the first, English comes before
    // French and means the built-in text; in the second, no Italian catalog exists and fr_CA falls
    // back to fr.
    set_variable("LC_ALL", "de_AT.UTF-8");
    const std::pair<const char*, const char*> cases[] = {
        {"en:fr", "one"}, {"it:fr_CA", "un"}, {"", "eins!"}};
    for (const auto& [languages, text] : cases) {
        set_variable("LANGUAGE", languages);
        plat_open_script_catalog("game.catalog", 3);
        EXPECT_EQ(plat_get_script_catalog_str(1, "one"), text);
    }
    // The German catalog of the last case is still open. Text 2 is not in it, so the default comes
    // back.
    EXPECT_EQ(plat_get_script_catalog_str(7, "seven"), "sieben");
    EXPECT_EQ(plat_get_script_catalog_str(2, "two"), "two");
    // The catalog is version 3, so asking for 4 fails, and the one opened before is no longer used
    // either.
    EXPECT_FALSE(plat_open_script_catalog("game.catalog", 4));
    EXPECT_EQ(plat_get_script_catalog_str(7, "seven"), "seven");

    const std::string whole = catalog_with("eins!");
    // Each shorter prefix must be refused as a whole, so not even text 7 may come from a cut
    // catalog.
    for (size_t size = 0; size < whole.size(); ++size) {
        put(catalogs + "deutsch/game.catalog", whole.substr(0, size));
        plat_open_script_catalog("game.catalog", 0);
        EXPECT_EQ(plat_get_script_catalog_str(7, "seven"), "seven") << size;
    }
}

TEST_F(Services, AnIconIsRewrittenAroundItsImages) {
    put("game.info", icon_with("Player", {"A=1", "B"}));
    vqIconProperties properties = icon_get_properties("game").value();
    EXPECT_EQ(properties.type, 4);
    EXPECT_EQ(properties.default_tool, "Player");
    EXPECT_EQ(properties.tool_types, (std::vector<std::string>{"A=1", "B"}));
    // The long tool makes the file grow and the short one makes it shrink; image and trailing
    // bytes must come through both unchanged.
    for (const std::string& tool : {std::string(300, 'x'), "y"s}) {
        EXPECT_EQ(icon_put_properties("game", {4, tool, {"C"}}), VQ_OK);
        EXPECT_EQ(contents_of("game.info"), icon_with(tool, {"C"}));
    }
    EXPECT_EQ(icon_put_properties("missing", {}), ERR_READ_FILE);

    const std::string whole = icon_with("y", {"C"});
    // Cuts stop at "FORM", because an icon is complete without what follows its tool types.
    for (size_t size = 0; size < whole.find("FORM"); ++size) {
        put("cut.info", whole.substr(0, size));
        EXPECT_FALSE(icon_get_properties("cut")) << size;
    }
}

TEST_F(Services, AnIconSurvivesAFullDisk) {
    const std::string before = icon_with("Player", {"A"});
    put("game.info", before);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Ten spare bytes are too few for a tool of 300 characters, so the rewrite fails partway and
    // the old icon must remain.
    const rlimit tight{before.size() + 10, unlimited.rlim_max};
    setrlimit(RLIMIT_FSIZE, &tight);
    const vqError outcome = icon_put_properties("game", {4, std::string(300, 'x')});
    // The limit is lifted before any expectation runs, since a failure message may itself be
    // written to a file.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(outcome, ERR_WRITE_FILE);
    EXPECT_EQ(contents_of("game.info"), before);
}

TEST_F(Services, ToolTypesBecomeOptions) {
    // Parentheses switch a tool type off and empty ones are skipped. Spaces vanish from a name and
    // around its value, and words after a name without "=" are dropped. Quotes end a value only if
    // they also began it, so the last one keeps its quote and its dash.
    put("games/My Game.info",
        icon_with("Player", {"(WINDOW)", "", "  FULLSCREEN please", "DEBUG DEVICE = @rexx:P",
                             "A=\"x y\" z", "B=\"\"", "C=x\" -PRIVATE1 y"}));
    const vqWorkbenchArgs arguments = plat_workbench_args(here + "/games/My Game");
    EXPECT_EQ(arguments.file, "My Game");
    // Reading the arguments also moves the process into the program's directory, and file is
    // relative to that.
    EXPECT_EQ(fs::current_path(), here + "/games");
    std::string options;
    // The angle brackets tell an empty value, B<>, from no value at all, FULLSCREEN.
    for (const auto& [name, value] : arguments.options)
        options += name + (value ? "<" + *value + ">" : "") + " ";
    EXPECT_EQ(options, "FULLSCREEN DEBUGDEVICE<@rexx:P> A<x y> B<> C<x\" -PRIVATE1 y> ");
}

TEST_F(Services, TemporaryNamesArePrivate) {
    const fs::path path = host_path_of(*plat_temp_name()).value();
    // Only the name is handed out. Its directory exists already, open to the owner alone, and
    // plat_shutdown() removes it.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(fs::status(path.parent_path()).permissions(), fs::perms::owner_all);
    plat_shutdown();
    EXPECT_TRUE(fs::is_empty(top + "/TMPDIR"));
}

TEST_F(Services, AUrlIsOneWordAndNoOption) {
    put("bin/xdg-open", "#!/bin/sh\nprintf '<%s>' \"$@\" > opened\n");
    // With this PATH only the script above can be found. It isn't executable yet, so the first
    // call fails.
    set_variable("PATH", here + "/bin");
    EXPECT_EQ(plat_open_url("x"), ERR_CANNOT_OPEN);
    fs::permissions("bin/xdg-open", fs::perms::owner_all);
    EXPECT_EQ(plat_open_url("--help a;b"), VQ_OK);
    // The opener runs on its own, so its output may come later than VQ_OK.
    plat_wait_for([] { return !contents_of("opened").empty(); });
    // One pair of brackets means one argument, and the "./" keeps the leading dashes from being
    // read as an option.
    EXPECT_EQ(contents_of("opened"), "<./--help a;b>");
}

TEST(Qualifiers, EitherControlKeyIsTheLeftOne) {
    SDL_SetModState(SDL_Keymod(KMOD_RCTRL | KMOD_RSHIFT | KMOD_CAPS));
    // The top bit is set even with no key held, as the second check shows.
    EXPECT_EQ(plat_get_qualifiers(), 0x80420000);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(plat_get_qualifiers(), 0x80000000);
}

TEST(Dates, ReadAsScriptsExpect) {
    // Seconds, minutes and hours come first, and months count from 0, so 2 is March. The weekday
    // isn't passed in and has to be calculated.
    const vqTimeFields at{7, 3, 14, 5, 2, 2009};
    EXPECT_EQ(plat_date_string(vqDateForm::Date, at), "05-Mar-09");
    EXPECT_EQ(plat_date_string(vqDateForm::Time, at), "14:03:07");
    EXPECT_EQ(plat_date_string(vqDateForm::Weekday, at), "Thursday");
}

TEST(Debug, TextsGoWhereTheDeviceSays) {
    std::string at_port;
    // Only "LOG" has a port; any other name gets an empty one.
    plat_debug_set_port_finder([&](std::string_view name) {
        return name == "LOG" ? [&](std::string_view text) { at_port += text; } : vqDebugPort();
    });
    testing::internal::CaptureStdout();
    plat_debug_open("@STDOUT");
    plat_debug_print("dropped\n");
    EXPECT_TRUE(plat_debug_line_ended());
    plat_debug_open("@rexx:LOG");
    plat_debug_close();
    // The device was closed, yet the text still reaches its port.
    plat_debug_print("sent");
    plat_debug_open("@rexx:NONE");
    plat_debug_close();
    // With no port found, the text goes to standard output and is cut to 1023 characters. The
    // newline is lost with the rest, so the line has not ended.
    plat_debug_print(std::string(2000, 'x') + "\n");
    EXPECT_FALSE(plat_debug_line_ended());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(1023, 'x'));
    EXPECT_EQ(at_port, "sent");
    plat_debug_set_port_finder({});
}
