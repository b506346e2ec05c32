/*
 * Checks how an error code becomes a message, how its line is traced to a source file and whether
 * it stops the script. The error text, number, line and site are global; the fixture resets the
 * line, the site and the settings for each test, and a test sets what it needs before asking for a
 * message.
 */
#include "machine_fixture.h"
#include "runtime/error_report.h"

using Errors = MachineTest;

TEST_F(Errors, MessagesAreFilledInAsPlainText) {
    // Inserted text keeps its percent signs. Code 1045 shows only the file's name while 1052 shows
    // the whole path, and a range in an applet shows its label, unless it is malformed. For 1239
    // the text is the whole message.
    const struct {
        int32_t code;
        const char* text;
        const char* message;
    } cases[] = {
        {999, "", "No error occurred!"},
        {998, "", "Unknown error code!"},
        {1249, "", "Unknown error code!"},
        {1383, "", "Unknown error code!"},
        {INT32_MIN, "", "Unknown error code!"},
        {1382, "", "Specified sprites must have the same dimensions!"},
        {1181, "unused", "Could not find timer 3!"},
        {1052, "Work:a/%s%n%ld", "Cannot write to file Work:a/%s%n%ld !"},
        {1045, "Work:a/b.txt", "Cannot read file b.txt !"},
        {1052, ":::chunk4096:512*logo.png/Work:app", "Cannot write to file logo.png !"},
        {1052, ":::chunk1", "Cannot write to file :::chunk1 !"},
        {1239, "100%s of %d and %ld", "100%s of %d and %ld"},
    };
    // Only the timer message uses this number, and it ignores the text.
    rt_set_error_arg(3);
    for (const auto& [code, text, message] : cases) {
        rt_set_error_text(text);
        EXPECT_EQ(rt_error_text(code), message);
    }
    // An inserted "%ld" must not be taken for the next placeholder.
    EXPECT_EQ(message_fill(plat_error_text(MSG_CANNOT_OPEN_FONT), {"%ld", "8"}),
              "Cannot open font %ld with size 8!");
}

// Catalogs depend on the numbers.
TEST_F(Errors, EveryTextHasItsOwnFixedNumber) {
    EXPECT_EQ(message_of_error(999), 0);
    // Numbers follow the codes with gaps: 1063 and 1065 are neighbours, as 1064 has no text.
    EXPECT_EQ(message_of_error(1063), 64);
    EXPECT_EQ(message_of_error(1065), 65);
    EXPECT_EQ(message_of_error(1092), 93);
    // 380 codes have a text, and 29 labels lie among them.
    EXPECT_EQ(message_of_error(1382), 408);
    EXPECT_EQ(plat_error_text(vqMessage{402}), "Error");
    // The numbers run from 0 to 408, so these lie just outside or beyond.
    for (const int32_t number : {-1, 409, 462})
        EXPECT_EQ(plat_error_text(vqMessage{number}), "");
}

TEST_F(Errors, ThePositionIsMappedThroughTheSourceRanges) {
    rt_get_applet().source_ranges = {
        {1, 50, 0, "other.vqs", "other"}, {1, 9, 0, "main.vqs", ""}, {10, 20, 4, "lib/a.vqi", ""}};
    vm_error_line = 12;
    EXPECT_EQ(rt_error_line(1089), "Error: Division by zero!\n");
    EXPECT_EQ(rt_error_requester_body(1089), "Division by zero!");

    rt_settings.position_valid = true;
    EXPECT_EQ(rt_error_line(1089), "lib/a.vqi:7: Division by zero!\n");
    EXPECT_EQ(rt_error_requester_body(1089), "Division by zero!\nFile: a.vqi (current line: 7)");

    rt_error_site = {"Mod", "other"};
    EXPECT_EQ(rt_error_requester_body(1089),
              "Division by zero!\nFile: other.vqs (current line: 12 - In function: Mod)");
    // No range reaches 51, hence the placeholder position.
    vm_error_line = 51;
    EXPECT_EQ(rt_error_line(1089), "---:-1: Division by zero!\n");
}

TEST_F(Errors, ThePolicyDependsOnExitOnErrorAndOnCallbacks) {
    // An error is thrown exactly when exit_on_error is set, but it also quits only outside a
    // callback. The site is forgotten only when neither applies.
    const struct {
        bool exit_on_error, in_callback, throws, quits, keeps_site;
    } cases[] = {
        {true, false, true, true, true},
        {true, true, true, false, true},
        {false, false, false, false, false},
        {false, true, false, false, true},
    };
    for (const auto& row : cases) {
        rt_settings.exit_on_error = row.exit_on_error;
        rt_quit_flag = false;
        rt_last_error = VQ_OK;
        rt_error_site.function = "Earlier";
        vm_error_line = 5;

        const vqError thrown = raised([&] {
            // Lives inside the protected step, so a thrown error has to unwind it; the nesting
            // count checked at the end shows that it did.
            std::optional<vqCallbackScope> callback;
            if (row.in_callback)
                callback.emplace();
            rt_handle_command_error(L, ERR_OBJECT_NOT_FOUND);
        });
        EXPECT_EQ(thrown, row.throws ? ERR_OBJECT_NOT_FOUND : VQ_OK);
        EXPECT_EQ(rt_last_error, ERR_OBJECT_NOT_FOUND);
        EXPECT_EQ(rt_quit_flag, row.quits);
        EXPECT_EQ(rt_error_site.function, row.keeps_site ? "Earlier" : "");
        EXPECT_EQ(vm_error_line, row.keeps_site ? 5 : VM_NO_LINE);
        EXPECT_EQ(rt_settings.callback_nesting, 0);
    }
}
