/*
 * Puts values on the VM stack by hand and checks what the runtime's readers make of them, or which
 * error they refuse them with. `raised` runs a reader and hands back its error, VQ_OK if there was
 * none, and rt_error_text turns that into the message a user sees. Stack indices are mostly
 * absolute and count from 1, so the order of the pushes decides what a later index means. The
 * layer finder, the applet's linked files and the attribute handlers are set through calls that
 * take no VM state.
 */
#include "machine_fixture.h"
#include "runtime/error_report.h"

using Readers = MachineTest;

// A maximum of 0 has two meanings. With a minimum of 0 it allows no arguments, so one is too many;
// with a minimum above 0 it sets no upper limit, so 50 pass where 2 are needed. ANY_ARG_COUNT
// lifts the limit for a command whose minimum is 0.
TEST_F(Readers, ArgumentCount) {
    const struct {
        int given, min, max;
        vqError error;
    } cases[] = {
        {0, 0, 0, VQ_OK},  {1, 0, 0, ERR_TOO_MANY_ARGUMENTS}, {1, 2, 0, ERR_TOO_FEW_ARGUMENTS},
        {50, 2, 0, VQ_OK}, {50, 0, ANY_ARG_COUNT, VQ_OK},     {4, 1, 3, ERR_TOO_MANY_ARGUMENTS},
        {3, 1, 3, VQ_OK},
    };
    for (const auto& row : cases) {
        vm_set_top(L, row.given);
        EXPECT_EQ(raised([&] { rt_check_arg_count(L, row.min, row.max); }), row.error) << row.given;
    }
}

// Slot 1 holds nil and slot 2 holds -3.9. Nil reads as object 0 where an existing object is meant,
// but asks for a fresh handle where a new one is made. A number is cut towards zero, to -3, and
// since the caller chose it, rt_return_new_id returns no value for it.
TEST_F(Readers, NilAsksForAHandleThatComesBackUnchanged) {
    vm_push_nil(L);
    vm_push_number(L, -3.9);
    EXPECT_EQ(rt_get_object_id_arg(L, 1), vqObjectId{0});
    EXPECT_EQ(rt_get_new_id_arg(L, 2), vqObjectId{-3});
    EXPECT_EQ(rt_return_new_id(L, {-3}), 0);
    // Slot 3 is still empty, and an absent argument is not taken for nil.
    EXPECT_EQ(raised([&] { rt_get_new_id_arg(L, 3); }), ERR_NUMBER_EXPECTED);

    // Nil in slot 1 yields a handle this time, which rt_return_new_id pushes into slot 3 as the
    // one result.
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    ASSERT_EQ(rt_return_new_id(L, id), 1);
    EXPECT_EQ(rt_get_object_id_arg(L, 3), id);
    // A handle names an existing object but is no number, so it cannot serve as the id of a new
    // one.
    EXPECT_EQ(raised([&] { rt_get_new_id_arg(L, 3); }), ERR_NUMBER_EXPECTED);

    // The table lands in slot 4, behind nil, the number and the handle.
    vm_new_table(L);
    rt_table_set_id(L, "id", id);
    EXPECT_EQ(rt_opt_object_id(L, 4, "id"), id);
}

TEST_F(Readers, Percentages) {
    using enum vqPercentRange;
    // A percentage is taken of the base: 50% of 640 is 320. With a base of 0 there is nothing to
    // take it of, so the fraction 0.5 comes back marked as relative. Plain numbers such as -120
    // ignore both base and range. Unlimited lifts only the upper bound, so -1% is refused there
    // too.
    const struct {
        const char* text;
        double base;
        vqPercentRange range;
        vqError error;
        vqAmount amount;
    } cases[] = {
        {"50%", 640, UpTo100, VQ_OK, {320}},       {"50%", 0, UpTo100, VQ_OK, {0.5, true}},
        {"150%", 10, Unlimited, VQ_OK, {15}},      {"-120", 10, UpTo100, VQ_OK, {-120}},
        {"150%", 10, UpTo100, ERR_PERCENT_FORMAT}, {"-1%", 10, Unlimited, ERR_PERCENT_FORMAT},
        {"abc", 10, UpTo100, ERR_PERCENT_FORMAT},
    };
    for (const auto& row : cases) {
        vm_push_string(L, row.text);
        // Made anew for each row: an error skips the assignment, and the untouched value must then
        // equal the amount that the failing rows leave out.
        vqAmount amount;
        EXPECT_EQ(raised([&] { amount = rt_get_number_or_percent(L, 1, row.base, row.range); }),
                  row.error);
        EXPECT_EQ(amount.value, row.amount.value) << row.text;
        EXPECT_EQ(amount.relative, row.amount.relative) << row.text;
        // Keeps the next text in slot 1, where the reader looks for it.
        vm_pop(L);
    }
    // A value of the wrong type gets a message about the argument, unlike text that does not
    // parse, which gives ERR_PERCENT_FORMAT.
    vm_new_table(L);
    EXPECT_EQ(rt_error_text(raised([&] { rt_get_number_or_percent(L, 1, 1, UpTo100); })),
              "String or number expected in argument 1!");
}

TEST_F(Readers, OptionFieldsConvertOrNameTheirKey) {
    vm_new_table(L);
    rt_table_set_number(L, "color", 0xFF000000);
    rt_table_set_string(L, "x", "-7.9");
    rt_table_set_string(L, "name", "Sky");
    vm_new_table(L);
    // Takes the inner table off the stack again, so that slot 1 alone remains for the count at the
    // end.
    vm_set_field(L, 1, "list");

    EXPECT_EQ(rt_opt_uint(L, 1, "color"), 0xFF000000);
    // 0xFF000000 is 4278190080, beyond the signed range. It becomes INT32_MIN and does not wrap
    // round to -16777216.
    EXPECT_EQ(rt_opt_int(L, 1, "color"), INT32_MIN);
    EXPECT_EQ(rt_opt_number(L, 1, "x"), -7.9);
    EXPECT_EQ(rt_opt_string(L, 1, "color"), "4278190080");
    EXPECT_EQ(rt_opt_int(L, 1, "missing"), std::nullopt);
    // A string that holds a number is one only where a fraction is wanted, or where the caller
    // asks for such text.
    const std::function<void()> integer_readers[] = {
        [&] { rt_opt_int(L, 1, "x"); }, [&] { rt_opt_uint(L, 1, "x"); },
        [&] { rt_opt_bool(L, 1, "x"); }, [&] { rt_opt_object_id(L, 1, "x"); }};
    for (const auto& read : integer_readers)
        EXPECT_EQ(rt_error_text(raised(read)), "Number expected in table argument \"x\"!");
    // Cut towards zero like a number, so -7.9 gives -7. The unsigned reader wraps the same -7 to
    // 2^32 - 7, which is 0xFFFFFFF9.
    EXPECT_EQ(rt_opt_int(L, 1, "x", vqNumberText::Read), -7);
    EXPECT_EQ(rt_opt_uint(L, 1, "x", vqNumberText::Read), 0xFFFFFFF9);
    EXPECT_EQ(rt_opt_bool(L, 1, "x", vqNumberText::Read), true);
    // Asking for number text does not help a string that holds no number.
    EXPECT_EQ(rt_error_text(raised([&] { rt_opt_int(L, 1, "name", vqNumberText::Read); })),
              "Number expected in table argument \"name\"!");
    EXPECT_EQ(rt_error_text(raised([&] { rt_opt_number(L, 1, "name"); })),
              "Number expected in table argument \"name\"!");
    EXPECT_EQ(rt_error_text(raised([&] { rt_opt_string(L, 1, "list"); })),
              "String expected in table argument \"list\"!");

    // Stands in for the search in the current BGPic. The 0 it gives for an unknown name is what
    // rt_opt_layer reports as a missing layer, quoting the field's value and not its key.
    rt_set_layer_finder([](std::string_view name) { return name == "Sky" ? 3 : 0; });
    EXPECT_EQ(rt_opt_layer(L, 1, "name"), 3);
    EXPECT_EQ(rt_error_text(raised([&] { rt_opt_layer(L, 1, "x"); })),
              "Cannot find layer \"-7.9\" in current BGPic!");
    EXPECT_EQ(raised([&] { rt_opt_layer(L, 1, "list"); }), ERR_WRONG_USAGE);
    // The fields that were looked up have left the stack, even where the reader raised an error.
    EXPECT_EQ(vm_get_top(L), 1);
}

TEST_F(Readers, MatrixNeedsFourNumbers) {
    vm_new_table(L);
    rt_table_set_int(L, "scalar", 1);
    // The message says -1 because the field's value is checked at the top of the stack, not at an
    // argument's place.
    EXPECT_EQ(rt_error_text(raised([&] { rt_opt_matrix(L, 1, "scalar"); })),
              "Table expected in argument -1!");

    vm_new_table(L);
    // Pushes a second reference to the table in slot 2. Setting the field uses up that one, so
    // slot 2 and the field "matrix" share one table, and the loop below fills the field through
    // slot 2.
    vm_push_value(L, 2);
    vm_set_field(L, 1, "matrix");
    // The reader runs before each number is added, so it sees 0, 1, 2 and 3 entries and refuses
    // them all. The entries count from index 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(raised([&] { rt_opt_matrix(L, 1, "matrix"); }), ERR_TOO_FEW_ARGUMENTS);
        vm_push_number(L, i + 0.5);
        vm_raw_seti(L, 2, i);
    }
    EXPECT_EQ(rt_opt_matrix(L, 1, "matrix"), (std::array{0.5, 1.5, 2.5, 3.5}));
}

TEST_F(Readers, ConstantNames) {
    // The $ belongs to the name: "#NAME" does not find NAME$.
    const vqConstantDef constants[] = {{"DISPMODE_FULLSCREEN", 2}, {"NAME$", "text"}};
    rt_register_library(L, "test", {}, constants);

    const auto number = rt_parse_constant_name(L, "#DispMode_FullScreen]");
    EXPECT_EQ(std::get<double>(number->value), 2);
    // The length counts the # and the 19 letters of the name and stops before the bracket, so a
    // caller can go on reading from there.
    EXPECT_EQ(number->length, 20u);
    EXPECT_EQ(std::get<std::string>(rt_parse_constant_name(L, "#name$,1")->value), "text");
    EXPECT_EQ(rt_parse_constant_name(L, "#NAME").error(), ERR_CONSTANT_NOT_FOUND);
    EXPECT_EQ(rt_parse_constant_name(L, "#1ABC").error(), ERR_SYNTAX);
    EXPECT_EQ(rt_parse_constant_name(L, "#").error(), ERR_SYNTAX);
    EXPECT_EQ(rt_parse_constant_name(L, "NAME$").error(), ERR_WRONG_USAGE);
}

TEST_F(Readers, LinkedFilesAndFontsAreKeptApart) {
    vqAppletConfig& applet = rt_get_applet();
    applet.data_file = "Work:Player";
    applet.data_offset = 512;
    // Each entry has a name, an offset and a size. Offsets count from data_offset, so the picture
    // starts at 512 + 96 = 608 and the font at 512 + 8 = 520. Fonts carry the prefix ::FONT: in
    // the same list.
    applet.linked_files = {{"::FONT:title", 8, 16}, {"gfx/logo.iff", 96, 800}};

    // Case does not matter in the lookup, but the path does: "logo.iff" without its directory is
    // not found below. What is not found comes back as it was given.
    EXPECT_EQ(rt_resolve_linked_file("GFX/Logo.iff"), ":::chunk608:800*logo.iff/Work:Player");
    for (const char* font : {"Title", "Title.FONT"})
        EXPECT_EQ(rt_resolve_linked_file(font, vqLinkKind::Font),
                  ":::chunk520:16*title/Work:Player");
    // Not even the full entry name reaches a font when a file is asked for.
    for (const char* file : {"logo.iff", "title", "::font:title"})
        EXPECT_EQ(rt_resolve_linked_file(file), file);
    for (const char* font : {"gfx/logo.iff", "other.font"})
        EXPECT_EQ(rt_resolve_linked_file(font, vqLinkKind::Font), font);
}

TEST_F(Readers, AReferenceKeepsItsValueUntilItGoes) {
    vm_new_table(L);
    const void* table = vm_to_pointer(L, 1);
    vqReference kept(L, 1);
    // Slot 2 is empty, and a reference to nothing tests as false.
    EXPECT_FALSE(vqReference(L, 2));
    // From here on only the reference can keep the table through a collection.
    vm_pop(L);

    vqReference moved = std::move(kept);
    // Clearing the reference that was moved from must not release the number that `moved` now
    // holds.
    kept = {};
    vm_set_gc_threshold(L, 0);
    moved.push(L);
    EXPECT_EQ(vm_to_pointer(L, 1), table);

    moved = {};
    // vm_ref takes the table that was pushed above. It gets 3 only if clearing `moved` has given
    // its number back.
    EXPECT_EQ(vm_ref(L), 3) << "the first number is free again";
}

TEST_F(Readers, GetAttributeAsksWhoeverRegisteredTheType) {
    // An answer returns either the count of values it pushed, here 1, or an error code.
    const auto answer = [](vqState* L, vqObjectId id, vqAttribute attribute) -> int {
        return attribute == ATTRSIZE ? rt_return_number(L, id.number * 10) : ERR_UNKNOWN_ATTRIBUTE;
    };
    rt_register_attributes(vqObjectType::Memory, answer, []() -> size_t { return 2; });
    // With no function to answer, this type can still be counted, but other attributes are
    // unknown. The type below has an answer and no counter, so ATTRCOUNT is unknown for it.
    rt_register_attributes(vqObjectType::Directory, nullptr, []() -> size_t { return 5; });
    rt_register_attributes(vqObjectType::Timeout, answer);

    // Calls the command with type, object 7 and attribute as its three arguments. A result of 1
    // means that a value was pushed, which is read from the top; other results are passed on as
    // errors. Size is therefore 7 * 10 = 70.
    const auto ask = [&](double type, vqAttribute attribute) {
        vm_set_top(L, 0);
        for (const double argument : {type, 7.0, static_cast<double>(attribute)})
            vm_push_number(L, argument);
        const int result = cmd_get_attribute(L);
        return result == 1 ? vm_check_int(L, -1) : result;
    };
    EXPECT_EQ(ask(39, ATTRSIZE), 70);
    EXPECT_EQ(ask(39, ATTRCOUNT), 2);
    EXPECT_EQ(ask(45, ATTRCOUNT), 5);
    EXPECT_EQ(ask(45, ATTRWIDTH), ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(ask(42, ATTRCOUNT), ERR_UNKNOWN_ATTRIBUTE);
    // Types that nobody registered, among them a negative one and one too large for an integer.
    for (const double type : {5.0, 46.0, -1.0, 1e30})
        EXPECT_EQ(ask(type, ATTRCOUNT), ERR_WRONG_USAGE);
}
