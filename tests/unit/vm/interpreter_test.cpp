/*
 * Runs small programs written out as instructions and compares their results, rendered as text,
 * with what is expected. Values pushed beforehand become the program's arguments, in registers
 * from R0 on; `define` stores a program or a command as a global that others can call, and `run`
 * gives the results or the text of a failure. Operands made by `K` name constants, and jump
 * offsets count from the instruction after the jump. Handlers and programs also talk through
 * process-wide state such as `rt_last_error`, `rt_quit_flag`, `vm_pump_due` and `vm_embedder`, so
 * tests set these before the run that depends on them.
 */
#include "machine.h"

#include <new>

namespace {

// Every program runs twice: through the interpreter's shortcuts, and instruction by instruction.
class Interpreter : public Machine, public testing::WithParamInterface<bool> {
protected:
    Interpreter() {
        // The parameter is true for the run that goes instruction by instruction.
        if (GetParam())
            forbid_shortcuts();
    }

    // With `others` fields before "x", which holds their number.
    void push_table_with_x(int others) {
        vm_new_table(L);
        for (int i = 0; i <= others; ++i) {
            push(i + 0.);
            // With `others` at 3 the keys are "0", "1", "2" and "x", and x holds 3. The number of
            // fields before "x" thus changes the layout around it, and the value read tells which
            // table it came from.
            vm_set_field(L, -2, i == others ? "x" : std::to_string(i));
        }
    }
};

INSTANTIATE_TEST_SUITE_P(, Interpreter, testing::Bool(),
                         [](auto stepped) { return stepped.param ? "Stepped" : "Quick"; });

// Steps the index in register `a`, whose limit and step are in the two registers after it, and
// jumps by `offset` while the loop goes on.
constexpr vqInstruction for_loop(int a, int offset) {
    return vm_encode_asbx(OP_FORLOOP, a, offset);
}

int three_results(vqState* L) {
    for (int result : {1, 2, 3})
        vm_push_number(L, result);
    return 3;
}

// Returns its argument as the handler's outcome.
int outcome(vqState* L) { return vm_check_int(L, 1); }

TEST_P(Interpreter, NumericLoops) {
    // The digits of the indices, from the three arguments.
    const Function loop = {{abx(OP_LOADK, 3, 0), jump(2), abc(OP_MOVE, 4, 0),
                            abc(OP_CONCAT, 3, 3, 4), for_loop(0, -3), give(3)},
                           {""}};
    // A missing limit counts as 0 and a text step is converted, so 4 gives 2 and then 0. A step of
    // 0 is judged as if counting down: 1 is already below the limit of 2, and the body never runs.
    // A nil start is an error, though a nil limit is not.
    const std::tuple<Constant, Constant, Constant, std::string> cases[] = {
        {0., 3., 1., "'123'"},
        {4., Nil{}, "-2", "'20'"},
        {1., 2., 0., "''"},
        {Nil{}, 3., 1., failure(ERR_VALUE_EXPECTED)},
        {0., "x", 1., failure(ERR_VALUE_EXPECTED)},
    };
    for (const auto& [start, limit, step, expected] : cases) {
        for (const Constant& argument : {start, limit, step})
            push(argument);
        EXPECT_EQ(run(loop), expected);
    }
}

TEST_P(Interpreter, GenericLoopOverAListThatStartsAtZero) {
    // No constant of the program names this command; it is there for the loop, which starts from
    // the bare table in R1.
    define("next", [](vqState* L) { return vm_next(L, 1) ? 2 : 0; });
    define("three", three_results);
    // {7, three()}, summing key * value
    EXPECT_EQ(
        run({{abc(OP_NEWTABLE, 1), abc(OP_LOADBOOL, 2, 7), abx(OP_GETGLOBAL, 3, 0), call(3, 0, ALL),
              abx(OP_SETLISTO, 1, 0), abc(OP_LOADBOOL, 2, 5), abx(OP_SETLIST, 1, 32),
              abc(OP_LOADNIL, 2, 4), vm_encode_asbx(OP_TFORPREP, 1, 2), abc(OP_MUL, 5, 3, 4),
              abc(OP_ADD, 0, 0, 5), abc(OP_TFORLOOP, 1, 0, 1), jump(-4), give(0)},
             {"three"}}),
        std::to_string(0 * 7 + 1 * 1 + 2 * 2 + 3 * 3 + 32 * 5));
}

TEST_P(Interpreter, TestCopiesTheValueThatDecides) {
    // When the truth of R0 equals `wanted`, its value is copied to R1 and the jump skips the load
    // of 9; otherwise the jump is skipped. 0 and the empty text both count as false, so "" with 0
    // wanted is copied, and 2 is not.
    for (const auto& [left, wanted, expected] : {std::tuple<Constant, int, std::string>{0., 1, "9"},
                                                 {"x", 1, "'x'"},
                                                 {"", 0, "''"},
                                                 {2., 0, "9"}}) {
        push(left);
        EXPECT_EQ(run({{abc(OP_TEST, 1, 0, wanted), jump(1), abc(OP_LOADBOOL, 1, 9), give(1)}}),
                  expected);
    }
}

// Loops with their test at the top, which the jump at the bottom goes back to: every comparison,
// with either sense and operands in registers or constants, and the test of a value's truth.
TEST_P(Interpreter, LoopsThatJumpBackToTheirTest) {
    // The exit jump lands on the return, and the jump of -5 goes back to the test. R2 counts the
    // turns.
    const auto loop = [](vqInstruction test, vqInstruction step) {
        return Function{{test, jump(3), step, abc(OP_ADD, 2, 2, K(0)), jump(-5), give(2)},
                        {1., 3.}};
    };
    const vqInstruction count_up = abc(OP_ADD, 0, 0, K(0));
    for (const vqOpcode opcode : {OP_EQ, OP_LT, OP_LE}) {
        // The same comparison in C++, from which the expected number of turns is worked out.
        const auto holds = [opcode](double left, double right) {
            return opcode == OP_EQ ? left == right : opcode == OP_LT ? left < right : left <= right;
        };
        // The exit jump runs when the comparison's outcome equals this operand and is skipped
        // otherwise.
        for (const int exit_when : {0, 1}) {
            // The counter in R0 against 3, as the left or the right operand.
            const std::tuple<int, int, bool> shapes[] = {
                {0, 1, false}, {0, K(1), false}, {K(1), 0, true}};
            for (const auto& [b, c, counter_on_right] : shapes) {
                for (const double start : {0., 3., 5.}) {
                    // Plays the loop in advance. Less-than from 0 with an exit on false makes
                    // three turns, for 0, 1 and 2; with an exit on true it makes none. From 5 with
                    // an exit on true it would never end, so the count stops at 10.
                    int turns = 0;
                    for (double counter = start; turns < 10; ++counter, ++turns) {
                        const bool verdict =
                            counter_on_right ? holds(3, counter) : holds(counter, 3);
                        if (verdict == (exit_when != 0))
                            break;
                    }
                    for (const Constant& argument : {Constant(start), Constant(3.), Constant(0.)})
                        push(argument);
                    // The second comparison leaves the loop once R2 has reached 10, the same bound
                    // as in the count above; without it, the cases that never meet their exit
                    // would hang. Both exit jumps land on the return.
                    const Function bounded = {{abc(opcode, exit_when, b, c), jump(5),
                                               abc(OP_LT, 0, 2, K(2)), jump(3), count_up,
                                               abc(OP_ADD, 2, 2, K(0)), jump(-7), give(2)},
                                              {1., 3., 10.}};
                    EXPECT_EQ(run(bounded), std::to_string(turns))
                        << opcode << " " << exit_when << " " << b << " " << c << " " << start;
                }
            }
        }
    }
    for (const auto& [start, turns] : {std::pair{3., "3"}, {0., "0"}}) {
        for (const Constant& argument : {Constant(start), Constant(3.), Constant(0.)})
            push(argument);
        // Counts R0 down to 0, which is false and so takes the exit.
        EXPECT_EQ(run(loop(abc(OP_TEST, 3, 0, 0), abc(OP_SUB, 0, 0, K(0)))), turns);
    }
}

TEST_P(Interpreter, ResultsAreCutAndPadded) {
    define("native", three_results);
    define("script",
           {{abc(OP_LOADBOOL, 0, 1), abc(OP_LOADBOOL, 1, 2), abc(OP_LOADBOOL, 2, 3), give(0, 3)}});
    // A tail call with no arguments, whose results pass through to whoever called "tail".
    define("tail", {{abx(OP_GETGLOBAL, 0, 0), abc(OP_TAILCALL, 0, 1), give(0, ALL)}, {"script"}});
    define("one", {{abc(OP_LOADBOOL, 0, 1), give(0)}});
    define("none", {{END}});
    // A command in the place of the function: the last value that it pushed is its one result.
    define("last", [](vqState* L) { return vm_push_number(L, 8), vm_push_number(L, 9), 1; });
    define("pair", [](vqState* L) { return vm_push_number(L, 8), vm_push_number(L, 9), 2; });
    define("nothing", [](vqState*) { return 0; });
    define("hollow", [](vqState*) { return 1; }); // claims a result that it never pushed
    // These pass an argument of 5 to the command. "tail_nothing" must still give no results, so
    // neither the 5 nor the function's own slot may be mistaken for one.
    for (const char* name : {"native", "last", "pair", "nothing"})
        define(std::string("tail_") + name, {{abx(OP_GETGLOBAL, 0, 0), abc(OP_LOADBOOL, 1, 5),
                                              abc(OP_TAILCALL, 0, 2), give(0, ALL)},
                                             {name}});
    const std::tuple<const char*, int, std::string> cases[] = {
        {"native", 1, "1"},        {"native", 4, "1 2 3 nil"}, {"native", ALL, "1 2 3"},
        {"script", 1, "1"},        {"tail", 4, "1 2 3 nil"},   {"tail", ALL, "1 2 3"},
        {"one", 2, "1 nil"},       {"one", ALL, "1"},          {"none", 1, "nil"},
        {"none", ALL, ""},         {"tail_native", 1, "1"},    {"tail_native", ALL, "1 2 3"},
        {"tail_last", 1, "9"},     {"tail_last", 2, "9 nil"},  {"tail_last", ALL, "9"},
        {"tail_pair", 1, "8"},     {"tail_pair", ALL, "8 9"},  {"tail_nothing", 1, "nil"},
        {"tail_nothing", ALL, ""}, {"hollow", 1, "nil"},       {"hollow", ALL, ""},
    };
    // The same count is asked of the call and of the return, so missing results show as nil and
    // `ALL` shows how many there really were.
    for (const auto& [name, count, expected] : cases)
        EXPECT_EQ(run({{abx(OP_GETGLOBAL, 0, 0), call(0, 0, count), give(0, count)}, {name}}),
                  expected)
            << name << count;
}

// A command's quick form answers only where nobody could tell the command was not entered, and
// gives what the command would. Here the handlers also count how often they are entered.
TEST_P(Interpreter, QuickFormsAnswerAsTheirCommandsWould) {
    // Static, so that handlers without captures can reach the counter, and so that the forms,
    // which are passed by address, stay valid.
    static int entered = 0;
    static constexpr vqQuickForm HALF{.of_number = [](double x) { return x / 2; }};
    static constexpr vqQuickForm SIZE{
        .of_text = [](std::string_view text) { return static_cast<double>(text.size()); }};
    // The static counter keeps its value from the other run of this test.
    entered = 0;
    vm_push_cclosure(
        L, [](vqState* L) { return ++entered, vm_push_number(L, vm_check_number(L, 1) / 2), 1; }, 0,
        &HALF);
    vm_set_field(L, VM_GLOBALS_INDEX, "half");
    vm_push_cclosure(
        L,
        [](vqState* L) {
            return ++entered, vm_push_number(L, static_cast<double>(vm_check_string(L, 1).size())),
                   1;
        },
        0, &SIZE);
    vm_set_field(L, VM_GLOBALS_INDEX, "size");

    // Going instruction by instruction, the command itself is entered for every call.
    const bool quick = !GetParam();
    // The quick form answers a call with exactly one argument of the kind it takes, when one
    // result or all are kept. Two arguments, no result, a padded second result or a value that
    // needs converting enter the command: 1234.5 becomes a text of six characters and nil an empty
    // one.
    const std::tuple<const char*, std::vector<Constant>, int, std::string, bool> cases[] = {
        {"half", {9.}, 1, "4.5", quick},
        {"half", {9.}, ALL, "4.5", quick},
        {"half", {9.}, 0, "", false},
        {"half", {"9"}, 1, "4.5", false}, // the command converts the text
        {"half", {9., 1.}, 1, "4.5", false},
        {"half", {9.}, 2, "4.5 nil", false},
        {"size", {"four"}, 1, "4", quick},
        {"size", {1234.5}, 1, "6", false},
        {"size", {Nil{}}, 1, "0", false},
    };
    for (const auto& [name, arguments, results, expected, answered_at_once] : cases) {
        Function program{.code = {abx(OP_GETGLOBAL, 0, 0)}, .constants = {name}};
        for (const Constant& argument : arguments) {
            // The constants already hold the name, so argument n uses both constant n and register
            // n, just above the function in R0.
            program.code.push_back(abx(OP_LOADK, static_cast<int>(program.constants.size()),
                                       static_cast<int>(program.constants.size())));
            program.constants.push_back(argument);
        }
        program.code.push_back(call(0, static_cast<int>(arguments.size()), results));
        program.code.push_back(give(0, results));
        // An old error is left standing to show that the quick answer clears it just as an entered
        // command does.
        rt_last_error = ERR_NUMBER_EXPECTED;
        entered = 0;
        EXPECT_EQ(run(program), expected) << name << " " << arguments.size() << " " << results;
        EXPECT_EQ(entered, answered_at_once ? 0 : 1) << name << " " << results;
        EXPECT_EQ(rt_last_error, VQ_OK); // as after any command
    }

    // A tail call can be answered by the quick form too.
    entered = 0;
    EXPECT_EQ(
        run({{abx(OP_GETGLOBAL, 0, 0), abx(OP_LOADK, 1, 1), abc(OP_TAILCALL, 0, 2), give(0, ALL)},
             {"half", 9.}}),
        "4.5");
    EXPECT_EQ(entered, quick ? 0 : 1);

    // The call's slot read after the call, which goes on in the frame for a command's tail call as
    // well: the result when one is kept, and the command itself when none is.
    for (const vqOpcode opcode : {OP_CALL, OP_TAILCALL}) {
        for (const auto& [name, argument, answer] :
             {std::tuple<const char*, Constant, const char*>{"half", 9., "4.5"},
              {"size", "four", "4"}}) {
            // The operand is the number of results plus one, so 1 keeps none. R0 then still holds
            // the command, which must be entered as nobody keeps its answer.
            for (const int results : {0, 1}) {
                entered = 0;
                EXPECT_EQ(run({{abx(OP_GETGLOBAL, 0, 0), abx(OP_LOADK, 1, 1),
                                abc(opcode, 0, 2, results + 1), abc(OP_MOVE, 1, 0), give(1)},
                               {name, argument}}),
                          results == 0 ? "function" : answer)
                    << static_cast<int>(opcode) << " " << name << " " << results;
                EXPECT_EQ(entered, quick && results == 1 ? 0 : 1)
                    << static_cast<int>(opcode) << " " << name;
            }
        }
    }
}

// "a", "b", "c" and "d" begin their chains at nodes 0, 3, 2 and 1 of four. Each after the first
// takes the node that was next to be given away, and the last leaves none, so that a rehash makes
// the table one of eight.
TEST_P(Interpreter, NewFieldsTakeTheNodesThatTheRulesGive) {
    // Joins the keys in the order in which the table is walked, which shows the nodes they lie in.
    // Popping only the value leaves the key on the stack for the next step.
    define("keys", [](vqState* L) {
        std::string keys;
        for (vm_push_nil(L); vm_next(L, 1); vm_pop(L))
            keys += vm_to_string(L, -2).value_or("?");
        vm_push_string(L, keys);
        return 1;
    });
    // The table lies in R4, clear of R0 to R3, which collect one listing for each key stored. Its
    // last operand, 2, asks for four nodes as a power of two.
    Function fill = {{abc(OP_NEWTABLE, 4, 0, 2)}, {"a", "b", "c", "d", "keys", 1.}};
    // Stores one key, calls "keys" on the table and keeps its answer before the next store changes
    // the order.
    for (int key = 0; key < 4; ++key) {
        fill.code.push_back(abc(OP_SETTABLE, 4, K(key), K(5)));
        fill.code.push_back(abx(OP_GETGLOBAL, 5, 4));
        fill.code.push_back(abc(OP_MOVE, 6, 4));
        fill.code.push_back(call(5, 1, 1));
        fill.code.push_back(abc(OP_MOVE, key, 5));
    }
    fill.code.push_back(give(0, 4));
    // After three keys the nodes 0, 2 and 3 hold a, c and b, hence 'acb'. Had "d" gone into node 1
    // of the same table, the walk would give 'adcb'; 'acbd' shows the larger one.
    EXPECT_EQ(run(fill), "'a' 'ab' 'acb' 'acbd'");
}

// A text made while running is the same string as the constant with its letters, and is found
// as a key however the constant was stored. A text that no table has held yet is stored once.
TEST_P(Interpreter, KeysMadeWhileRunningAreFoundHoweverTheyWereStored) {
    define("entries", [](vqState* L) { // a key stored twice would be met again and again
        std::string entries;
        vm_push_nil(L);
        for (int count = 0; count < 10 && vm_next(L, 1); ++count, vm_pop(L))
            entries += std::string(vm_to_string(L, -2).value_or("?")) + "=" +
                       std::string(vm_to_string(L, -1).value_or("?")) + " ";
        vm_push_string(L, entries);
        return 1;
    });
    // "ab" as a field, then made from "a" and "b"; "ba" made twice.
    const Function program = {{abc(OP_NEWTABLE, 0, 0, 2), abc(OP_SETTABLE, 0, K(0), K(3)),
                               abx(OP_LOADK, 1, 1), abx(OP_LOADK, 2, 2), abc(OP_CONCAT, 3, 1, 2),
                               abc(OP_SETTABLE, 0, 3, K(4)), abx(OP_LOADK, 4, 2),
                               abx(OP_LOADK, 5, 1), abc(OP_CONCAT, 3, 4, 5),
                               abc(OP_SETTABLE, 0, 3, K(3)), abx(OP_LOADK, 4, 2),
                               abc(OP_CONCAT, 3, 4, 5), abc(OP_SETTABLE, 0, 3, K(4)),
                               abx(OP_GETGLOBAL, 1, 5), abc(OP_MOVE, 2, 0), call(1, 1, 1), give(1)},
                              {"ab", "a", "b", 1., 2., "entries"}};
    // The joined "ab" must overwrite the 1 stored under the constant, and the second "ba" the 1
    // stored under the first. A duplicate would show as a third entry or as an old value.
    EXPECT_EQ(run(program), "'ab=2 ba=2 '");
}

// A global read right after it was stored gives what was stored, present or absent before, and
// what the globals' metatable gives where nil was stored.
// The second op takes the product that the first one has just made, as left or right operand,
// beside a register or a constant. A number in a text makes the first op run in full, which leaves
// the second with an older result of 0, and it must still give the sign of -0.
TEST_P(Interpreter, AnOperandThatTheOpBeforeHasJustComputed) {
    // The three texts belong to the three argument pairs below. For 3 and 2 these are 3 - 2, 2 -
    // 3, 3 - 0.5 and 0.5 - 3.
    const std::pair<vqInstruction, std::array<std::string, 3>> consumers[] = {
        {abc(OP_SUB, 3, 2, 1), {"1", "1", "-0"}},
        {abc(OP_SUB, 3, 1, 2), {"-1", "-1", "0"}},
        {abc(OP_SUB, 3, 2, K(1)), {"2.5", "2.5", "-0.5"}},
        {abc(OP_SUB, 3, K(1), 2), {"-2.5", "-2.5", "0.5"}},
    };
    const std::pair<Constant, Constant> arguments[] = {{3., 2.}, {"3", 2.}, {"-0", 0.}};
    for (const auto& [consumer, expected] : consumers) {
        // The first product, R1 * 1, is the older result. In the last case it is 0, and taking it
        // in place of the second product would make 0 - 0 = 0, where -0 - 0 keeps the sign.
        const Function chain = {
            {abc(OP_MUL, 4, 1, K(0)), abc(OP_MUL, 2, 0, K(0)), consumer, give(3)}, {1., 0.5}};
        for (size_t which = 0; which < std::size(arguments); ++which) {
            push(arguments[which].first);
            push(arguments[which].second);
            EXPECT_EQ(run(chain), expected[which]) << consumer << which;
        }
    }
    // A field that is read is carried as well, even when it is a text, which only the op run in
    // full turns into its number.
    const Function field = {
        {abc(OP_MUL, 4, 1, K(0)), abc(OP_GETTABLE, 2, 0, K(1)), abc(OP_SUB, 3, 2, 1), give(3)},
        {1., "n"}};
    // 5 - 2 is 3, and the text "7" must give 7 - 2 = 5.
    for (const auto& [n, expected] : {std::pair<Constant, std::string>{5., "3"}, {"7", "5"}}) {
        vm_new_table(L);
        push(n);
        vm_set_field(L, -2, "n");
        push(2.);
        EXPECT_EQ(run(field), expected);
    }
}

TEST_P(Interpreter, AGlobalReadRightAfterItIsStored) {
    // Gives the globals an `__index` handler that answers "meta" for a name without a value.
    vm_new_table(L);
    vm_push_cclosure(
        L, [](vqState* L) { return vm_push_string(L, "meta"), 1; }, 0);
    vm_set_field(L, -2, "__index");
    vm_set_metatable(L, VM_GLOBALS_INDEX);
    // For i = 1 To 3: x = i; sum = sum + x
    const Function sum = {{abx(OP_LOADK, 3, 0), jump(3), abx(OP_SETGLOBAL, 0, 1),
                           abx(OP_GETGLOBAL, 4, 1), abc(OP_ADD, 3, 3, 4), for_loop(0, -4), give(3)},
                          {0., "x"}};
    const Function once = {{abx(OP_SETGLOBAL, 0, 0), abx(OP_GETGLOBAL, 0, 0), give(0)}, {"x"}};
    for (const bool present : {true, false}) {
        // Decides what the first store of `sum` finds under x; the programs after it meet what the
        // run before them stored.
        present ? vm_push_number(L, 1) : vm_push_nil(L);
        vm_set_field(L, VM_GLOBALS_INDEX, "x");
        for (const double argument : {0., 3., 1.})
            vm_push_number(L, argument);
        EXPECT_EQ(run(sum), "6") << present;
        // Storing nil leaves x without a value, so the read has to ask the handler and may not
        // give the nil just stored.
        for (const auto& [stored, expected] :
             {std::pair<Constant, std::string>{"y", "'y'"}, {Nil{}, "'meta'"}, {2., "2"}}) {
            push(stored);
            EXPECT_EQ(run(once), expected) << present;
        }
    }
}

// A command may give the function that called it other globals, which it reads from then on.
TEST_P(Interpreter, GlobalsThatACommandReplaces) {
    define("replace", [](vqState* L) {
        vqDebugRecord caller;
        // Level 1 is the function that called this command, and "f" pushes that function, below
        // the new table made next.
        if (!vm_get_stack(L, 1, caller) || !vm_get_info(L, "f", caller))
            return 0;
        vm_new_table(L);
        vm_push_number(L, 2);
        vm_set_field(L, -2, "x");
        vm_set_function_globals(L, -2);
        return 0;
    });
    vm_push_number(L, 1);
    vm_set_field(L, VM_GLOBALS_INDEX, "x");
    // R0 is read before the call and R1 after it, by the same function. Going on with the globals
    // it began with would give "1 1".
    EXPECT_EQ(run({{abx(OP_GETGLOBAL, 0, 0), abx(OP_GETGLOBAL, 1, 1), call(1, 0, 0),
                    abx(OP_GETGLOBAL, 1, 0), give(0, 2)},
                   {"x", "replace"}}),
              "1 2");
}

TEST_P(Interpreter, MissingArgumentsAreNilAndSurplusOnesAList) {
    define("f", {{give(0, 7)}});
    // The function lies in R0 and its argument in R1, so R1 is the called function's R0. The
    // values put into R2 and R7 lie where its R1 and R6 will be, at both ends of the range that
    // must read as nil.
    EXPECT_EQ(run({{abc(OP_LOADBOOL, 7, 1), abc(OP_LOADBOOL, 2, 1), abx(OP_GETGLOBAL, 0, 0),
                    abc(OP_LOADBOOL, 1, 5), call(0, 1, ALL), give(0, ALL)},
                   {"f"}}),
              "5 nil nil nil nil nil nil");

    // R0 is the one named parameter and R1 the list of the surplus arguments, whose field "n"
    // counts them. Without any arguments the list still exists, with a count of 0.
    Function vararg = {{abc(OP_GETTABLE, 1, 1, K(0)), give(0, 2)}, {"n"}, {}, 1, true};
    EXPECT_EQ(run(vararg), "nil 0");
    // Reads item 0 instead: 'a' goes to the parameter, and the list begins with 'b' at key 0.
    vararg.constants = {0.};
    for (const char* argument : {"a", "b", "c"})
        push(argument);
    EXPECT_EQ(run(vararg), "'a' 'b'");
}

TEST_P(Interpreter, MethodsAndCallableTables) {
    vm_new_table(L);
    load({{give(0, 2)}});
    vm_set_field(L, 1, "method");
    load({{give(0, 2)}});
    give_metamethod("__call");
    // `OP_SELF` puts the method in R1 and the table in R2 as its first argument. The second call
    // is made on the table itself, and its `__call` handler likewise receives the table before the
    // 9.
    EXPECT_EQ(run({{abc(OP_SELF, 1, 0, K(0)), abc(OP_LOADBOOL, 3, 8), call(1, 2, 2),
                    abc(OP_MOVE, 3, 0), abc(OP_LOADBOOL, 4, 9), call(3, 1, 2), give(1, 4)},
                   {"method"}}),
              "table 8 table 9");
}

TEST_P(Interpreter, ClosuresShareAVariableBeforeAndAfterItsFrameEnds) {
    // Adds 1 to the captured variable and returns the new value, so each call shows which variable
    // it works on.
    const Function count = {
        .code = {abc(OP_GETUPVAL, 0, 0), abc(OP_ADD, 0, 0, K(0)), abc(OP_SETUPVAL, 0, 0), give(0)},
        .constants = {1.},
        .upvalues = 1};
    // The move after each closure instruction is not run as a move but names the register to
    // capture, here R0 for both closures. The call inside raises the shared variable from 10 to
    // 11, which R0 shows as well.
    define("make", {{abc(OP_LOADBOOL, 0, 10), abx(OP_CLOSURE, 1, 0), abc(OP_MOVE, 0, 0),
                     abx(OP_CLOSURE, 2, 0), abc(OP_MOVE, 0, 0), abc(OP_MOVE, 3, 1), call(3, 0, 0),
                     give(0, 3)},
                    {},
                    {count}});
    // The frame of "make" has ended, yet the second closure goes on from the first one's 12 to 13,
    // so both still hold one variable.
    EXPECT_EQ(run({{abx(OP_GETGLOBAL, 0, 0), call(0, 0, 3), abc(OP_MOVE, 3, 1), call(3, 0, 1),
                    abc(OP_MOVE, 4, 2), call(4, 0, 1), give(0, 5)},
                   {"make"}}),
              "11 function function 12 13");
    // Closing from R1 up cuts the closure's variable loose from the register. The 50 stored later
    // does not reach it: the variable is still nil and the call gives 1, not 51.
    EXPECT_EQ(run({{abx(OP_CLOSURE, 0, 0), abc(OP_MOVE, 0, 1), abc(OP_CLOSE, 1),
                    abc(OP_LOADBOOL, 1, 50), abc(OP_MOVE, 2, 0), call(2, 0, 1), give(1, 2)},
                   {},
                   {count}}),
              "50 1");
    EXPECT_EQ(run(count), "1"); // a main function gets fresh upvalues
}

TEST_P(Interpreter, RecursionIsBoundedButTailCallsAreNot) {
    // Returns 0 when R0 has reached it, and otherwise calls the global "f" with R0 - 1, passing on
    // all its results.
    const auto countdown = [](vqOpcode op) {
        return Function{{abc(OP_EQ, 1, 0, K(1)), jump(4), abx(OP_GETGLOBAL, 1, 0),
                         abc(OP_SUB, 2, 0, K(2)), abc(op, 1, 2), give(1, ALL), give(0)},
                        {"f", 0., 1.}};
    };
    // Of 4096 records, one is the thread's and one the outermost call's.
    for (const auto& [op, depth, expected] :
         {std::tuple<vqOpcode, double, std::string>{OP_CALL, 4095, failure(ERR_STACK_OVERFLOW)},
          {OP_CALL, 4094, "0"},
          {OP_TAILCALL, 10000, "0"}}) {
        define("f", countdown(op));
        push(depth);
        EXPECT_EQ(run(countdown(op)), expected);
    }

    // The handler is the same function and indexes the same table, so each read calls the handler
    // again until the records run out.
    const Function read = {{abc(OP_GETTABLE, 0, 0, 0), END}};
    vm_new_table(L);
    load(read);
    give_metamethod("__index");
    EXPECT_EQ(run(read), failure(ERR_STACK_OVERFLOW));
}

TEST_P(Interpreter, Gosub) {
    // Both gosubs go to the addition and return behind themselves. R0 starts as nil, which counts
    // as 0, so two visits give 2.
    EXPECT_EQ(run({{gosub(2), gosub(1), give(0), abc(OP_ADD, 0, 0, K(0)), RETURN_GOSUB}, {1.}}),
              "2");
    EXPECT_EQ(run({{abc(OP_EQ, 1, 0, 0), gosub(0), RETURN_GOSUB}}),
              failure(ERR_RETURN_WITHOUT_GOSUB));

    // Calls its own start without returning. The count rises before each gosub, so 4097 means that
    // 4096 returns could be pending and the next one was refused.
    EXPECT_EQ(run({{abx(OP_GETGLOBAL, 0, 0), abc(OP_ADD, 0, 0, K(1)), abx(OP_SETGLOBAL, 0, 0),
                    gosub(-4), END},
                   {"tries", 1.}}),
              failure(ERR_INTERNAL_LIMIT));
    vm_get_field(L, VM_GLOBALS_INDEX, "tries");
    EXPECT_EQ(describe(-1), "4097");

    // What the stack holds now belongs to another function.
    collect();
    EXPECT_EQ(run({{RETURN_GOSUB}}), failure(ERR_RETURN_WITHOUT_GOSUB));
}

TEST_P(Interpreter, CommandsCanSendTheMainFunctionToALabel) {
    static std::vector<int> outcomes;
    // Hands out the prepared outcomes from the back of the list.
    define("wait", [](vqState*) {
        const int next = outcomes.back();
        outcomes.pop_back();
        return next;
    });
    const auto waiting = [](int results) {
        return Function{{abx(OP_GETGLOBAL, 1, 0), call(1, 0, results),
                         give(0, results == ALL ? ALL : 2), abc(OP_ADD, 0, 0, K(1)), RETURN_GOSUB},
                        {"wait", 1.}};
    };
    // Instruction 3 is the addition, which a normal run never reaches because the return stands
    // before it. R0 therefore counts the visits to the label.
    vm_set_label_target(L, 3);
    // Taken from the back, the two repeating outcomes each visit the label and then make the call
    // again; the third visits it and goes on after the call. That makes 3 visits, and the call's
    // one result is nil.
    outcomes = {VM_JUMP_TO_LABEL, VM_JUMP_TO_LABEL_AND_REPEAT, VM_JUMP_TO_LABEL_AND_REPEAT};
    EXPECT_EQ(run(waiting(1)), "3 nil");
    outcomes = {VM_JUMP_TO_LABEL};
    // With all results kept, the jump leaves none, so only R0 is returned.
    EXPECT_EQ(run(waiting(ALL)), "1");

    // The same code as a called function instead of the main one may not be sent to a label,
    // whether called plainly or by a tail call.
    define("f", waiting(1));
    for (vqOpcode op : {OP_CALL, OP_TAILCALL}) {
        outcomes = {VM_JUMP_TO_LABEL};
        EXPECT_EQ(run({{abx(OP_GETGLOBAL, 0, 0), abc(op, 0, 1), give(0, ALL)}, {"f"}}),
                  failure(ERR_JUMP_IN_FUNCTION));
    }

    // The program has the instructions 0 to 4, so 5 is just past its end.
    vm_set_label_target(L, 5);
    outcomes = {VM_JUMP_TO_LABEL};
    EXPECT_EQ(run(waiting(1)), failure(ERR_BAD_BYTECODE));
}

TEST_P(Interpreter, ReturnedCodesGoThroughThePolicyAndRaisedOnesDoNot) {
    vm_embedder.handle_command_error = [](vqState*, vqError error) { rt_last_error = error; };
    vm_embedder.get_last_error = [](vqState* L) { return vm_push_number(L, rt_last_error), 1; };
    define("lasterror", vm_embedder.get_last_error);
    define("outcome", outcome);
    define("greedy", [](vqState*) -> int { throw std::bad_alloc(); });
    // Calls the named function with the argument, then reads the last error, so the result shows
    // the value left by the call and the code that the policy received.
    const auto calling = [](const char* name, const Constant& argument) {
        return Function{{abx(OP_GETGLOBAL, 0, 0), abx(OP_LOADK, 1, 1), call(0, 1, 1),
                         abx(OP_GETGLOBAL, 1, 2), call(1, 0, 1), give(0, 2)},
                        {name, argument, "lasterror"}};
    };
    // A returned 1041 is taken as an error code rather than a count: the result is nil and the
    // policy records it. 999 is still a valid count, so the argument lying on the command's stack
    // becomes the result and no error is left. An exhausted memory also reaches the policy,
    // whereas the failed check ends the program.
    EXPECT_EQ(run(calling("outcome", 1041.)), "nil 1041");
    EXPECT_EQ(run(calling("outcome", 999.)), "999 0");
    EXPECT_EQ(run(calling("greedy", 0.)), "nil 1000");
    EXPECT_EQ(run(calling("outcome", "x")), failure(ERR_NUMBER_EXPECTED));

    // Called from outside, `vm_call` gives the returned code back while `vm_pcall` reports
    // success; both leave nil for the one result asked for.
    for (const auto& [caller, expected] : {std::pair{&vm_call, 1041}, {&vm_pcall, VQ_OK}}) {
        vm_push_cclosure(L, outcome);
        push(1041.);
        EXPECT_EQ(caller(L, 1, 1), expected);
        EXPECT_EQ(describe(-1), "nil");
    }
}

TEST_P(Interpreter, QuittingStopsBeforeTheNextInstruction) {
    define("end", [](vqState*) { return rt_quit_flag = true, 0; });
    const auto calling = [](const char* name) {
        // The store after the call would overwrite the global "end" with nil if one more
        // instruction ran, in either of the two nested functions.
        return Function{{abx(OP_GETGLOBAL, 0, 0), call(0, 0, 0), abx(OP_SETGLOBAL, 1, 1), give(1)},
                        {name, "end"}};
    };
    define("f", calling("end"));
    EXPECT_EQ(run(calling("f")), "");
    EXPECT_EQ(vm_get_field(L, VM_GLOBALS_INDEX, "end"), VM_TYPE_FUNCTION);
    vqDebugRecord record;
    // No call is left on the record once the machine has stopped.
    EXPECT_FALSE(vm_get_stack(L, 0, record));
}

TEST_P(Interpreter, ThePumpCanEndEveryKindOfEndlessLoop) {
    static int turns;
    // Disturbs the interpreter on purpose: it moves the top of the stack, makes a collection due
    // and asks to be called again at once. On the twentieth turn it quits, which is the only way
    // out of the loops below.
    vm_embedder.pump = [](vqState* L) {
        vm_set_top(L, vm_get_top(L) + 100);
        vm_set_gc_threshold(L, 0);
        vm_pump_due = true;
        rt_quit_flag = ++turns == 20;
    };
    const Function again = {{abx(OP_GETGLOBAL, 0, 0), abc(OP_TAILCALL, 0, 1), give(0, ALL)}, {"f"}};
    define("f", again);
    // Each loop goes back by another instruction: a plain jump, a jump taken after a comparison or
    // a test, a jump reached by skipping another, a numeric loop and a tail call. The numeric loop
    // has nil as limit and step, so 1 stays at or above 0 for ever.
    const Function loops[] = {
        {{jump(-1), END}},
        {{abc(OP_EQ, 1, 0, 0), jump(-2), END}},
        {{abc(OP_TEST, 0, 0, 0), jump(-2), END}},
        {{abc(OP_EQ, 0, 0, 0), jump(1), jump(-3), END}},
        {{abc(OP_TEST, 0, 0, 1), jump(1), jump(-3), END}},
        {{abc(OP_LOADBOOL, 0, 1), for_loop(0, -1), END}},
        again,
    };
    for (const Function& loop : loops) {
        // Sets the counter to 0 and takes back the quit flag that ended the previous loop.
        turns = rt_quit_flag = false;
        vm_pump_due = true;
        EXPECT_EQ(run(loop), "");
        // Exactly 20 shows that the pump was asked at every due turn and not again after it quit.
        EXPECT_EQ(turns, 20);
    }
}

TEST_P(Interpreter, DamagedProgramsFail) {
    // R0 is nil here and not a table.
    EXPECT_EQ(run({{abx(OP_SETLIST, 0, 0), END}}), failure(ERR_BAD_BYTECODE));
    // The method's name is taken from R2, which holds no text.
    EXPECT_EQ(run({{abc(OP_NEWTABLE, 0), abc(OP_SELF, 0, 0, 2), END}}), failure(ERR_BAD_BYTECODE));
    // The size is a power of two, so 25 asks for 2^25 nodes.
    EXPECT_EQ(run({{abc(OP_NEWTABLE, 0, 0, 25), END}}), failure(ERR_TABLE_OVERFLOW));
    EXPECT_EQ(run({{abc(OP_NEWTABLE, 0, 511), END}}), failure(ERR_OUT_OF_MEMORY));
    // An opcode of 63 is passed over without a failure, and the program goes on to its end.
    EXPECT_EQ(run({{abc(static_cast<vqOpcode>(63), 0, 511, 511), END}}), "");
}

TEST_P(Interpreter, OneInstructionReadsTablesOfAnyLayout) {
    define("getx", {{abc(OP_GETTABLE, 0, 0, K(0)), give(0)}, {"x"}});
    // One function reads tables of 41, 1, 4 and again 41 fields, so whatever its instruction keeps
    // from one table meets a different layout in the next. A read from a wrong place would give
    // another field's number.
    for (int others : {40, 0, 3, 40}) {
        vm_get_field(L, VM_GLOBALS_INDEX, "getx");
        push_table_with_x(others);
        ASSERT_EQ(vm_pcall(L, 1, 1), VQ_OK);
        EXPECT_EQ(vm_to_number(L, -1), others);
    }
}

// A store of t.x gives -1, read back; a method gives the field.
TEST_P(Interpreter, OneInstructionStoresAndFindsMethodsInTablesOfAnyLayout) {
    // The two stores differ in where the value comes from, a constant or R1, and both read the
    // field back through a second instruction.
    const std::pair<std::string, Function> cases[] = {
        {"method", {{abc(OP_SELF, 1, 0, K(0)), give(1)}, {"x"}}},
        {"constant",
         {{abc(OP_SETTABLE, 0, K(0), K(1)), abc(OP_GETTABLE, 0, 0, K(0)), give(0)}, {"x", -1.0}}},
        {"register",
         {{abx(OP_LOADK, 1, 1), abc(OP_SETTABLE, 0, K(0), 1), abc(OP_GETTABLE, 0, 0, K(0)),
           give(0)},
          {"x", -1.0}}},
    };
    for (const auto& [name, function] : cases) {
        define(name, function);
        // The same order of sizes as for reading, with a fresh table each time, so a value stored
        // in an earlier turn cannot be the one read.
        for (int others : {40, 0, 3, 40}) {
            vm_get_field(L, VM_GLOBALS_INDEX, name);
            push_table_with_x(others);
            ASSERT_EQ(vm_pcall(L, 1, 1), VQ_OK) << name;
            // The method case returns the field itself, which holds `others`; after a store the
            // field must be -1 whatever it held before.
            EXPECT_EQ(vm_to_number(L, -1), name == "method" ? others : -1) << name;
        }
    }
}

} // namespace
