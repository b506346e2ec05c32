/*
 * Tests what the machine reports about running code: names and lines in errors, the levels of the
 * call stack, hooks, a caller's locals and the call trace. Callbacks append what they are told to
 * the global string seen, which the tests compare with an expected text; the fixture clears it
 * before each test. Code is written as instructions with explicit lines and local ranges, so the
 * expected texts follow from instruction positions.
 */
#include "machine.h"

namespace {

std::string seen;

class Debug : public Machine {
protected:
    Debug() { seen.clear(); }
};

void note_event(vqState*, vqDebugRecord& record) {
    // Indexed by the event's value, so the letters must keep the order of vqHookEvent. Line
    // numbers are joined without a separator, which stays readable only while they have one digit.
    constexpr std::string_view LETTERS = "crlnt";
    seen += record.event == vqHookEvent::Line
                ? std::to_string(record.current_line)
                : std::string(1, LETTERS[static_cast<int>(record.event)]);
}

TEST_F(Debug, TypeErrorsNameTheValueAndTheLine) {
    vm_new_table(L);
    push(1.);
    vm_set_field(L, -2, "hp");
    vm_set_field(L, VM_GLOBALS_INDEX, "hero");
    const vqInstruction read = abc(OP_GETTABLE, 2, 1, K(1));
    const std::tuple<vqInstruction, vqInstruction, std::string> cases[] = {
        {abx(OP_GETGLOBAL, 1, 2), read, "enemies{}"},
        {abc(OP_GETTABLE, 1, 2, K(1)), abc(OP_SETTABLE, 1, 0, 0), "hp{}"},
        {abc(OP_MOVE, 1, 0), call(1, 0, 0), "mine()"},
        {abc(OP_SELF, 1, 2, K(2)), call(1, 1, 0), "enemies()"},
        {abc(OP_LOADBOOL, 1, 1), call(1, 0, 0), "?\?()"},
    };
    for (const auto& [setter, user, expected] : cases) {
        EXPECT_EQ(run({.code = {abx(OP_GETGLOBAL, 2, 0), setter, user, END},
                       .constants = {"hero", "hp", "enemies"},
                       .lines = {5, 6, 7, 8},
                       .locals = {{"mine", 0, 4}}}),
                  failure(expected.ends_with("{}") ? ERR_TABLE_NOT_FOUND : ERR_FUNCTION_NOT_FOUND));
        EXPECT_EQ(rt_error_text_buf(), expected);
        EXPECT_EQ(vm_error_line, 7);
    }
}

TEST_F(Debug, TheEmbedderSeesEveryLevelOfARaise) {
    vm_embedder.name_failing_function = [](vqState* L) {
        vqDebugRecord record;
        for (int level = 0; vm_get_stack(L, level, record); ++level) {
            EXPECT_TRUE(vm_get_info(L, "Snl", record));
            seen += std::string(record.what) + "," + record.short_source + "," +
                    std::string(record.name.value_or("-")) + "," +
                    std::to_string(record.current_line) + ";";
        }
    };
    define("fail", [](vqState* L) { return vm_check_int(L, 1); });
    define("inner", {.code = {abx(OP_GETGLOBAL, 0, 0), call(0, 0, 0), END},
                     .constants = {"fail"},
                     .source = "@" + std::string(8, 'x') + std::string(52, 'y'),
                     .line_defined = 3});
    // The tail call gives up the frame of "outer", so the walk shows a "tail" level without a line
    // between "inner" and the main code.
    define("outer", {{abx(OP_GETGLOBAL, 0, 0), abc(OP_TAILCALL, 0, 1), give(0, ALL)}, {"inner"}});
    run({.code = {abx(OP_GETGLOBAL, 0, 0), call(0, 0, 0), END},
         .constants = {"outer"},
         .lines = {1, 2, 3},
         .source = "one\ntwo"});
    EXPECT_EQ(seen, "C,[C],fail,-1;Velquorin,..." + std::string(52, 'y') +
                        ",inner,0;tail,(tail call),,-1;main,[string \"one...\"],-,2;");
    EXPECT_EQ(vm_error_line, VM_NO_LINE);
}

TEST_F(Debug, Hooks) {
    define("command", [](vqState*) { return 0; });
    define("leaf", {.code = {END}, .lines = {9}});
    define("tail", {.code = {abx(OP_GETGLOBAL, 0, 0), abc(OP_TAILCALL, 0, 1), give(0, ALL)},
                    .constants = {"leaf"},
                    .lines = {2, 2, 2}});
    // Line 3 is a loop of two turns.
    const Function program = {.code = {abc(OP_LOADBOOL, 0, 0), abx(OP_GETGLOBAL, 3, 0),
                                       call(3, 0, 0), abx(OP_GETGLOBAL, 3, 1), call(3, 0, 0),
                                       abc(OP_LOADBOOL, 1, 2), abc(OP_LOADBOOL, 2, 1),
                                       vm_encode_asbx(OP_FORLOOP, 0, -1), END},
                              .constants = {"tail", "command"},
                              .lines = {1, 2, 2, 2, 2, 3, 3, 3, 4}};
    const std::tuple<unsigned, int, std::string> cases[] = {
        {VM_HOOK_LINE, 0, "2293334"}, // the very first instruction only prepares the hook
        {VM_HOOK_CALL | VM_HOOK_RETURN, 0, "cccrtcrr"},
        {VM_HOOK_COUNT, 7, "nn"}, // of 14 instructions
        {0, 1, ""},
    };
    for (const auto& [mask, count, expected] : cases) {
        seen.clear();
        vm_set_hook(L, note_event, mask, count);
        run(program);
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(vm_get_hook(L), nullptr);

    seen.clear();
    define("command", [](vqState* L) { return vm_set_hook(L, note_event, VM_HOOK_LINE, 0), 0; });
    run(program);
    EXPECT_EQ(seen, "334");
}

TEST_F(Debug, LocalsOfACaller) {
    // Level 1 is the caller, stopped at instruction 1: "gone" has ended and "later" has not begun,
    // so "x" is local 1 and "(for limit)" local 2. The value read from local 2 is stored in "x".
    // Storing nil in the limit is refused but still takes the nil off the stack, and the result "2
    // 2" shows the limit unchanged.
    define("meddle", [](vqState* L) {
        vqDebugRecord caller;
        vm_get_stack(L, 1, caller);
        EXPECT_EQ(vm_get_local(L, caller, 2), "(for limit)");
        EXPECT_EQ(vm_set_local(L, caller, 1), "x");
        vm_push_nil(L);
        EXPECT_EQ(vm_set_local(L, caller, 2), std::nullopt);
        EXPECT_EQ(vm_get_local(L, caller, 3), std::nullopt);
        EXPECT_EQ(vm_get_top(L), 0);
        return 0;
    });
    push(1.);
    push(2.);
    EXPECT_EQ(
        run({.code = {abx(OP_GETGLOBAL, 2, 0), call(2, 0, 0), give(0, 2)},
             .constants = {"meddle"},
             .locals = {{"gone", 0, 1}, {"x", 0, 3}, {"(for limit)", 0, 3}, {"later", 2, 3}}}),
        "2 2");
}

TEST_F(Debug, CallTrace) {
    vm_embedder.print_trace = [](std::string_view text) { seen += text; };
    vm_call_trace = true;
    define("show", [](vqState*) { return 0; });
    // Only fills register 0, which the function then overwrites; the four arguments start at
    // register 1.
    push(Nil{});
    push("hi");
    push(3.);
    push(Nil{});
    vm_push_boolean(L, true);
    run({{abx(OP_GETGLOBAL, 0, 0), call(0, 4, 0), abx(OP_GETGLOBAL, 0, 0), call(0, 0, 0), END},
         {"show"}});
    EXPECT_EQ(seen, "Now calling show() with arguments #1=(STRING)\"hi\" #2=(NUMBER)3 #3=(NIL) "
                    "#4=(INTERNAL)1 \nNow calling show()\n");
}

TEST_F(Debug, AnUnprotectedErrorEndsTheProcess) {
    vm_at_panic(L, [](vqState*) { return std::fputs("panic", stderr); });
    // The check fails outside a protected call. EXPECT_EXIT runs it in a child process, where the
    // handler prints and returns, and the process must still end with code 20.
    EXPECT_EXIT(vm_check_table(L, 1), testing::ExitedWithCode(20), "panic");
}

} // namespace
