/*
 * Calls the machine's interface directly on a state `L` and checks both what a call returns and
 * what it leaves on the stack. The base fixture from machine.h supplies the helpers: `push` and
 * `load` put values on the stack, `describe` turns a slot into text, `collect` runs a collection
 * and `protect` gives the error that a call raised. A test works on one stack from start to end,
 * so the slot numbers it expects depend on the pushes and pops before them.
 */
#include "machine.h"

#include "base/scope.h"

#include <cmath>

namespace {

class Interface : public Machine {
protected:
    // Lists the slots from the bottom up with a space after each, so expected texts end in a space
    // and an empty stack gives "".
    std::string stack() {
        std::string listed;
        for (int index = 1; index <= vm_get_top(L); ++index)
            listed += describe(index) + " ";
        return listed;
    }
};

// A text is made once, wherever its chain of the string table holds it, however many texts share
// its hash: the empty text hashes to 0, and long texts that differ only in bytes that the hash
// skips hash alike. Equal texts are the same object, which is what raw equality asks.
TEST_F(Interface, EachTextIsMadeOnce) {
    // The second text is a single zero byte, which only its length tells apart from the empty
    // text.
    std::vector<std::string> texts = {"", std::string(1, '\0')};
    for (int i = 0; i < 3000; ++i)
        texts.push_back("k" + std::to_string(i));
    for (char skipped = 'a'; skipped <= 'h'; ++skipped)
        texts.push_back(std::string(64, 'x') + skipped + std::string(64, 'y'));
    // The texts stay on the stack, which keeps them alive through the collection, and text `i`
    // lies in slot `i + 1`.
    for (const std::string& text : texts)
        vm_push_string(L, text);
    collect(); // a rebuilt table holds them in other chains
    for (size_t i = 0; i < texts.size(); ++i) {
        vm_push_string(L, texts[i]);
        ASSERT_TRUE(vm_raw_equal(L, static_cast<int>(i) + 1, -1)) << i;
        // The other text is the empty one or, for the empty one itself, the zero byte; an equality
        // that held for everything would fail here.
        ASSERT_FALSE(vm_raw_equal(L, i == 0 ? 2 : 1, -1)) << i;
        vm_pop(L);
    }
}

// A collection that frees most texts leaves the string table with the others, and with none of
// those it freed: each is still found, and each freed one is made anew, once.
TEST_F(Interface, TextsThatACollectionKeepsAreStillFound) {
    const auto text = [](int i) { return "t" + std::to_string(i); };
    for (int i = 0; i < 3000; ++i) {
        vm_push_string(L, text(i));
        // Texts 0, 3, 6 and so on stay, so a kept text `i` ends up in slot `i / 3 + 1`.
        if (i % 3 != 0)
            vm_pop(L);
    }
    collect();
    for (int i = 0; i < 3000; ++i) {
        vm_push_string(L, text(i));
        vm_push_string(L, text(i));
        ASSERT_TRUE(vm_raw_equal(L, -2, -1)) << i;
        // For both 6 and 7 this asks slot 3, which holds "t6": equal for 6, different for 7.
        ASSERT_EQ(vm_raw_equal(L, i / 3 + 1, -1), i % 3 == 0) << i;
        vm_pop(L, 2);
    }
}

TEST_F(Interface, MovingValues) {
    for (double number : {1, 2, 3, 4})
        push(number);
    // The 4 on top moves to slot 2, giving 1 4 2 3; removing the second value from the top then
    // takes out the 2.
    vm_insert(L, 2);
    vm_remove(L, -2);
    EXPECT_EQ(stack(), "1 4 3 ");
    vm_replace(L, 1);
    // Growing to four slots adds two nils, and -2 drops the upper one.
    vm_set_top(L, 4);
    vm_set_top(L, -2);
    EXPECT_EQ(stack(), "3 4 nil ");
    // Nil joins as an empty text, so 3, 4 and nil become '34'. Joining no values pushes an empty
    // text.
    vm_concat(L, 3);
    vm_concat(L, 0);
    vm_push_fstring(L, "%s%d%%%c%f", "n", -3, '=', 0.5);
    EXPECT_EQ(stack(), "'34' '' 'n-3%=0.5' ");
    // With three values on the stack, 0, 4 and -4 lie just outside it.
    for (int nowhere : {0, 4, -4, vm_upvalue_index(1)})
        EXPECT_EQ(vm_type(L, nowhere), VM_TYPE_NONE);
    // Three slots are in use, so 2045 more make 2048, and one further is refused.
    EXPECT_TRUE(vm_check_stack(L, 2045));
    EXPECT_FALSE(vm_check_stack(L, 2046));
}

TEST_F(Interface, ACommandMayPushWithoutAsking) {
    vm_push_cclosure(L, [](vqState* L) {
        for (int i = 0; i < VM_MAX_RESULTS; ++i)
            vm_push_string(L, std::to_string(i));
        return VM_MAX_RESULTS;
    });
    ASSERT_EQ(vm_pcall(L, 0, ALL), VQ_OK);
    // The last text is '998', as `VM_MAX_RESULTS` is 999.
    EXPECT_EQ(describe(1) + describe(VM_MAX_RESULTS), "'0''998'");
}

TEST_F(Interface, AFailedProtectedCallUnwindsAndCutsTheStackBack) {
    // Static, because the command is a lambda without captures and can reach no local variable.
    static bool unwound;
    unwound = false;
    push("kept");
    vm_push_cclosure(L, [](vqState* L) {
        const vqScopeExit note([] { unwound = true; });
        return vm_check_int(L, 2);
    });
    push(1.);
    // Argument 2 is missing, so the check raises. The function and its argument are gone
    // afterwards, and the three results asked for are not filled with nils.
    EXPECT_EQ(vm_pcall(L, 1, 3), ERR_NUMBER_EXPECTED);
    EXPECT_TRUE(unwound);
    EXPECT_EQ(stack(), "'kept' ");
    EXPECT_EQ(vm_cpcall(
                  L, [](vqState* L) -> int { vm_throw(L, ERR_CUSTOM); }, nullptr),
              ERR_CUSTOM);
    EXPECT_EQ(protect([&] { vm_new_userdata(L, SIZE_MAX); }), ERR_OUT_OF_MEMORY);
    // Slot 1 holds 'kept', a text.
    EXPECT_EQ(protect([&] { vm_raw_geti(L, 1, 1); }), ERR_TABLE_NOT_FOUND);
}

TEST_F(Interface, NilIsNotAMissingArgument) {
    push(Nil{});
    EXPECT_TRUE(vm_is_number(L, 1));
    EXPECT_FALSE(vm_is_number(L, 2));
    EXPECT_FALSE(vm_is_string(L, 1));
    // Nil is there and counts as 0, so the default is used only for slot 2, which does not exist.
    EXPECT_EQ(vm_opt_number(L, 1, 100), 0);
    EXPECT_EQ(vm_opt_int(L, 2, 100), 100);
    EXPECT_EQ(vm_opt_string(L, 2, "default"), "default");
    EXPECT_EQ(vm_opt_string(L, 1, "default"), "");
    // Reading nil as a text has turned the slot itself into an empty text.
    EXPECT_EQ(stack(), "'' ");
    EXPECT_TRUE(vm_to_boolean(L, 1));
}

TEST_F(Interface, CheckersConvert) {
    // 4294967295 wraps round to -1, but -1e10 stops at the lowest value instead of wrapping.
    // Fractions are cut towards zero.
    const std::pair<Constant, int32_t> cases[] = {
        {4294967295., -1},  {4294967296., 0}, {-1.9, -1},
        {-1e10, INT32_MIN}, {double{NAN}, 0}, {"0x1F", 31},
    };
    for (const auto& [argument, expected] : cases) {
        push(argument);
        EXPECT_EQ(vm_check_int(L, -1), expected);
    }
    // Reading a number as a text converts its slot, while reading the text "0x1F" as a number left
    // that slot a text.
    EXPECT_EQ(vm_check_string(L, 3), "-1.9");
    EXPECT_EQ(describe(3) + describe(-1), "'-1.9''0x1F'");
}

TEST_F(Interface, CheckersSayWhatWasWrong) {
    push("12abc");
    vm_new_table(L);
    const std::tuple<std::function<void()>, vqError, int, std::string> cases[] = {
        {[&] { vm_check_number(L, 1); }, ERR_NUMBER_EXPECTED, 1, ""},
        {[&] { vm_check_string(L, 2); }, ERR_STRING_EXPECTED, 2, ""},
        {[&] { vm_check_table(L, 1); }, ERR_TABLE_EXPECTED, 1, ""},
        {[&] { vm_check_function(L, 3); }, ERR_FUNCTION_EXPECTED, 3, ""},
        {[&] { vm_check_int_named(L, -1, "x"); }, ERR_FIELD_NUMBER_EXPECTED, 3, "x"},
        {[&] { vm_check_string_named(L, -1, "text"); }, ERR_FIELD_STRING_EXPECTED, 3, "text"},
    };
    // The error text outlives a call, and the first cases expect it to be empty.
    rt_set_error_text("");
    for (const auto& [check, error, argument, text] : cases) {
        EXPECT_EQ(protect(check), error);
        EXPECT_EQ(rt_error_arg(), argument);
        EXPECT_EQ(rt_error_text_buf(), text);
    }
    // These hand the error back in their result, so they need no `protect`.
    EXPECT_EQ(vm_get_number_code(L, 2).error(), ERR_CALLBACK_NUMBER_EXPECTED);
    EXPECT_EQ(vm_get_string_code(L, 2).error(), ERR_CALLBACK_STRING_EXPECTED);
}

TEST_F(Interface, Comparing) {
    push("apple");
    push("Banana");
    EXPECT_TRUE(vm_less_than(L, 1, 2, vqCase::Ignore));
    EXPECT_FALSE(vm_less_than(L, 1, 2, vqCase::Respect));
    // The two addresses differ only above their low 32 bits.
    vm_push_pointer(L, std::bit_cast<void*>(uintptr_t{0x100000001}));
    vm_push_pointer(L, std::bit_cast<void*>(uintptr_t{0x200000001}));
    EXPECT_FALSE(vm_raw_equal(L, 3, 4));
    push(0.);
    push(Nil{});
    // Nil converts to 0 elsewhere but does not equal it, nor does it equal the absent slot 7.
    EXPECT_FALSE(vm_equal(L, 5, 6));
    EXPECT_FALSE(vm_raw_equal(L, 6, 7));
}

TEST_F(Interface, ReleasedReferencesAreReusedLatestFirst) {
    const auto keep = [&](const Constant& value) { return push(value), vm_ref(L); };
    EXPECT_EQ(keep(Nil{}), VM_NO_REF);
    // Braced lists are evaluated from left to right, which fixes the order of the calls.
    EXPECT_EQ((std::vector{keep("a"), keep("b"), keep("c")}), (std::vector{3, 4, 5}));
    for (vqRef ref : {3, VM_NO_REF, 4})
        vm_unref(L, ref);
    // 4 was released last and is given out first, then 3; with none left to reuse, "f" gets the
    // new 6.
    EXPECT_EQ((std::vector{keep("d"), keep("e"), keep("f")}), (std::vector{4, 3, 6}));
    collect();
    for (vqRef ref : {3, 5, VM_NO_REF})
        vm_push_ref(L, ref);
    EXPECT_EQ(stack(), "'e' 'c' nil ");
}

TEST_F(Interface, TableSizes) {
    vm_new_table(L);
    push("item");
    vm_raw_seti(L, 1, 1);
    // Storing an item does not set a size.
    EXPECT_EQ(vm_table_get_size(L, -1), 0);
    vm_table_set_size(L, -1, 7);
    vm_get_field(L, 1, "n");
    push("x");
    vm_set_field(L, 1, "n");
    // The size of 7 was kept in the field "n", and a text there gives none. Sizes set from here on
    // leave that 'x' alone.
    EXPECT_EQ(vm_table_get_size(L, 1), 0);
    vm_table_set_size(L, 1, 4);
    EXPECT_EQ(vm_table_get_size(L, 1), 4);
    vm_table_set_size(L, 1, -1);
    EXPECT_EQ(vm_table_get_size(L, 1), 1);
    vm_get_field(L, 1, "n");
    EXPECT_EQ(stack(), "table 7 'x' ");
}

TEST_F(Interface, NamesIgnoreCase) {
    EXPECT_EQ(vm_find_label(L, "start"), std::nullopt);
    EXPECT_FALSE(vm_find_constant(L, "center"));
    const vqConstantDef constants[] = {{"CENTER", 1}, {"FONT", ":::font"}, {"Center", -100000}};
    // "CENTER" and "Center" are one name, and the later definition wins.
    vm_register_constants(L, constants);
    EXPECT_EQ(vm_find_constant(L, "cEnTeR")->number, -100000);
    EXPECT_EQ(vm_find_constant(L, "Font")->text, ":::font");
    vm_add_label(L, "OnButtonClick1", 0);
    EXPECT_EQ(vm_find_label(L, "ONBUTTONCLICK1"), 0);
    EXPECT_EQ(vm_find_label(L, "other"), std::nullopt);
    EXPECT_EQ(vm_add_label_ref(L, "A", 5), 0);
    EXPECT_EQ(vm_add_label_ref(L, "B", 6), 1);

    const vqLibReg commands[] = {{"GetBoth", vm_push_upvalues}};
    vm_open_library(L, commands);
    EXPECT_EQ(stack(), "");
    push("a");
    push("b");
    // Takes 'a' and 'b' off the stack as the commands' upvalues and leaves the library's table in
    // slot 1.
    vm_open_library(L, "pair", commands, 2);
    vm_get_field(L, 1, "getboth");
    ASSERT_EQ(vm_call(L, 0, ALL), VQ_OK);
    vm_get_field(L, VM_GLOBALS_INDEX, "getboth");
    EXPECT_EQ(stack(), "table 'a' 'b' function ");
}

TEST_F(Interface, RegistryEntries) {
    vm_registry_set_number(L, "line", 12);
    vm_registry_set_pointer(L, "test", this);
    EXPECT_EQ(vm_registry_get_string(L, "line"), "12");
    EXPECT_EQ(vm_registry_get_string(L, "missing"), "");
    // A pointer has no text and gives nothing, unlike a missing entry, which gives an empty one.
    EXPECT_EQ(vm_registry_get_string(L, "test"), std::nullopt);
    EXPECT_EQ(vm_registry_get_pointer(L, "test"), this);
    EXPECT_EQ(vm_registry_get_number(L, "missing"), 0);
    EXPECT_EQ(stack(), "");
}

TEST_F(Interface, Metafields) {
    vm_new_table(L);
    EXPECT_FALSE(vm_get_metatable(L, 1));
    load({{abx(OP_LOADK, 0, 0), give(0)}, {"shown"}});
    give_metamethod("__tostring");
    EXPECT_FALSE(vm_call_meta(L, -1, "__other"));
    EXPECT_TRUE(vm_call_meta(L, -1, "__tostring"));
    vm_push_nil(L);
    vm_set_metatable(L, 1);
    EXPECT_FALSE(vm_get_metafield(L, 1, "__tostring"));
    EXPECT_EQ(stack(), "table 'shown' ");
}

TEST_F(Interface, AFunctionsOwnGlobalsAndUpvalues) {
    load({.code = {abx(OP_GETGLOBAL, 0, 0), abc(OP_GETUPVAL, 1, 0), give(0, 2)},
          .constants = {"x"},
          .upvalues = 1,
          .upvalue_names = {"outer"}});
    vm_new_table(L);
    push("private");
    vm_set_field(L, -2, "x");
    EXPECT_TRUE(vm_set_function_globals(L, 1));
    push(5.);
    // There is no upvalue 2, so the 5 stays on the stack for the next call to take.
    EXPECT_EQ(vm_set_upvalue(L, 1, 2), std::nullopt);
    EXPECT_EQ(vm_set_upvalue(L, 1, 1), "outer");
    ASSERT_EQ(vm_call(L, 0, ALL), VQ_OK);
    EXPECT_EQ(stack(), "'private' 5 ");
}

} // namespace
