#include "machine.h"

#include <cmath>
#include <cstdio>

using namespace std::string_literals;

namespace {

struct Case {
    Constant left;
    vqOpcode op;
    Constant right;
    std::string expected;
};

// The operator applied to two operands; a comparison gives 1 or 0.
Function apply(vqOpcode op, int left, int right, int jump_when = 1) {
    if (op >= OP_EQ && op <= OP_LE)
        return {{abc(op, jump_when, left, right), jump(1), abc(OP_LOADBOOL, 2, !jump_when, 1),
                 abc(OP_LOADBOOL, 2, jump_when), give(2)}};
    return {{abc(op, 2, left, right), give(2)}};
}

class Operators : public Machine {
protected:
    // With each operand in a register and as a constant, and for a comparison in both senses.
    void check(const std::vector<Case>& cases) {
        for (size_t row = 0; row < cases.size(); ++row) {
            const auto& [left, op, right, expected] = cases[row];
            const bool takes_constants = (op < OP_UNM || op > OP_CONCAT);
            for (int variant = 0; variant < (takes_constants ? 8 : 1); ++variant) {
                Function function =
                    apply(op, variant & 1 ? K(0) : 0, variant & 2 ? K(1) : 1, variant / 4);
                function.constants = {left, right};
                push(left);
                push(right);
                EXPECT_EQ(run(function), expected) << "row " << row << ", variant " << variant;
            }
        }
    }

    void push_table_with(std::string_view event, const Function& handler) {
        vm_new_table(L);
        load(handler);
        give_metamethod(event);
    }

    // Two tables that share the metamethod.
    void push_pair_with(std::string_view event, const Function& handler) {
        push_table_with(event, handler);
        vm_new_table(L);
        vm_get_metatable(L, -2);
        vm_set_metatable(L, -2);
    }

    // A table that reaches the global table "last" through `length` redirections.
    void push_chain(std::string_view event, int length) {
        vm_get_field(L, VM_GLOBALS_INDEX, "last");
        for (int i = 0; i < length; ++i) {
            vm_new_table(L);
            vm_insert(L, -2);
            give_metamethod(event);
        }
    }
};

const Function FIRST_ARGUMENT = {{give(0)}};
const Function SECOND_ARGUMENT = {{give(1)}};
Function giving(const Constant& result) { return {{abx(OP_LOADK, 0, 0), give(0)}, {result}}; }

TEST_F(Operators, Arithmetic) {
    check({
        {7., OP_ADD, 2., "9"},
        {7., OP_SUB, 2., "5"},
        {7., OP_MUL, 2., "14"},
        {7., OP_DIV, 2., "3.5"},
        {7., OP_POW, 2., "49"},
        {"x", OP_POW, 0., failure(ERR_WRONG_OPERATOR)},
        {Nil{}, OP_ADD, 1., "1"},
        {"10", OP_ADD, "$FF", "265"},
        {"abc", OP_ADD, 1., failure(ERR_WRONG_OPERATOR)},
        {1., OP_DIV, -0., failure(ERR_DIVISION_BY_ZERO)},
        {1., OP_DIV, Nil{}, failure(ERR_DIVISION_BY_ZERO)},
        {1., OP_DIV, double{NAN}, "nan"},
        {Nil{}, OP_UNM, Nil{}, "-0"},
        {"3", OP_UNM, Nil{}, "-3"},
        {2., OP_UNM, Nil{}, "-2"},
    });
}

TEST_F(Operators, IntegerOperatorsWorkOn32Bits) {
    check({
        {-7., OP_DIVINT, 2., "-3"},
        {-7., OP_MOD, 3., "-1"},
        {7.9, OP_MOD, -3., "1"},
        {"7", OP_MOD, 4., "3"},
        {1., OP_DIVINT, 0.5, failure(ERR_DIVISION_BY_ZERO)},
        {1., OP_MOD, -0.5, failure(ERR_DIVISION_BY_ZERO)},
        {1e20, OP_DIVINT, -1., "-2147483648"},
        {double{NAN}, OP_MOD, -1., "0"},
        {-1., OP_OR, 0., "4294967295"},
        {double{NAN}, OP_OR, 4., "4"},
        {-4294967297., OP_AND, 255., "255"},
        {4294967301., OP_AND, 255., "5"},
        {6., OP_XOR, 3., "5"},
        {1., OP_LSH, 32., "1"},
        {1., OP_LSH, -1., "2147483648"},
        {-1., OP_RSH, 28., "15"},
        {Nil{}, OP_BNOT, Nil{}, "4294967295"},
        {"$F", OP_BNOT, Nil{}, "4294967280"},
    });
}

TEST_F(Operators, Comparisons) {
    check({
        {1., OP_EQ, 1., "1"},
        {0., OP_EQ, -0., "1"},
        {double{NAN}, OP_EQ, double{NAN}, "0"},
        {Nil{}, OP_EQ, 0., "1"},
        {"", OP_EQ, Nil{}, "1"},
        {"a", OP_EQ, Nil{}, "0"},
        {"a", OP_EQ, "a", "1"},
        {"a", OP_EQ, "b", "0"},
        {0., OP_EQ, "", failure(ERR_COMPARE_NUMBER_STRING)},
        {1., OP_LT, 2., "1"},
        {2., OP_LT, 2., "0"},
        {2., OP_LE, 2., "1"},
        {3., OP_LE, 2., "0"},
        {double{NAN}, OP_LE, 2., "0"},
        {Nil{}, OP_LT, 1., "1"},
        {-1., OP_LT, Nil{}, "1"},
        {Nil{}, OP_LE, Nil{}, "1"},
        {Nil{}, OP_LT, "a", "0"},
        {"", OP_LE, Nil{}, "0"},
        {"1", OP_LT, 2., failure(ERR_COMPARE_NUMBER_STRING)},
        {"ab", OP_LT, "abc", "1"},
        {"z", OP_LT, "\xE4", "1"},
        {"a\0b"s, OP_LE, "a\0a"s, "0"},
    });
}

TEST_F(Operators, TruthAndConcatenation) {
    check({
        {0., OP_NOT, Nil{}, "1"},
        {"", OP_NOT, Nil{}, "1"},
        {"\0x"s, OP_NOT, Nil{}, "1"},
        {Nil{}, OP_NOT, Nil{}, "1"},
        {"0", OP_NOT, Nil{}, "0"},
        {double{NAN}, OP_NOT, Nil{}, "0"},
        {"a", OP_CONCAT, Nil{}, "'a'"},
        {Nil{}, OP_CONCAT, Nil{}, "''"},
        {-12., OP_CONCAT, 0.1, "'-120.1'"},
        {1e15, OP_CONCAT, -0., "'1e+15-0'"},
        {99999999999999., OP_CONCAT, -1.2345678901234567e-300,
         "'99999999999999-1.2345678901235e-300'"},
    });
}

// Short pieces are copied in words that overlap; every length must come out whole, and the result
// is the one string of its text.
TEST_F(Operators, ConcatenationCopiesPiecesOfEveryLength) {
    for (size_t length = 0; length <= 40; ++length) {
        std::string piece;
        for (size_t i = 0; i < length; ++i)
            piece += static_cast<char>('a' + i % 26);
        push(piece);
        push(-7.);
        push(piece + "!");
        vm_concat(L, 3);
        const std::string expected = piece + "-7" + piece + "!";
        EXPECT_EQ(vm_to_string(L, -1), expected) << length;
        push(expected);
        EXPECT_TRUE(vm_raw_equal(L, -1, -2)) << length;
        vm_set_top(L, 0);
    }
    // A piece that outgrows the room of the ones before keeps what they wrote.
    const std::string long_piece(5000, 'y');
    push("x");
    push(2.);
    push(long_piece);
    vm_concat(L, 3);
    EXPECT_EQ(vm_to_string(L, -1), "x2" + long_piece);
}

TEST_F(Operators, TablesWithoutMetamethods) {
    const std::pair<vqOpcode, std::string> cases[] = {
        {OP_EQ, "0"},
        {OP_LT, failure(ERR_WRONG_OPERATOR)},
        {OP_LE, failure(ERR_WRONG_OPERATOR)},
        {OP_UNM, failure(ERR_WRONG_OPERATOR)},
        {OP_CONCAT, failure(ERR_CONCAT_TYPES)},
    };
    for (const auto& [op, expected] : cases) {
        vm_new_table(L);
        vm_new_table(L);
        EXPECT_EQ(run(apply(op, 0, 1)), expected) << op;
    }
    vm_new_table(L);
    push(1.);
    EXPECT_EQ(run(apply(OP_EQ, 0, 1)), failure(ERR_WRONG_OPERATOR));
}

TEST_F(Operators, EachArithmeticEventGetsTheUnconvertedOperands) {
    int op = OP_ADD;
    for (const char* event : {"__add", "__sub", "__mul", "__div", "__divint", "__mod", "__lsh",
                              "__rsh", "__or", "__and", "__xor", "__pow"}) {
        push("0");
        push_table_with(event, FIRST_ARGUMENT);
        EXPECT_EQ(run(apply(static_cast<vqOpcode>(op++), 0, 1)), "'0'") << event;
    }
    push_table_with("__unm", SECOND_ARGUMENT);
    EXPECT_EQ(run(apply(OP_UNM, 0, 0)), "nil");
    push_table_with("__not", giving(4.));
    EXPECT_EQ(run(apply(OP_BNOT, 0, 0)), "4");
}

TEST_F(Operators, ComparingMetamethodsMustBeShared) {
    push_pair_with("__eq", giving(""));
    EXPECT_EQ(run(apply(OP_EQ, 0, 1)), "1"); // only nil and 0 are false here
    push_pair_with("__lt", giving(0.));
    EXPECT_EQ(run(apply(OP_LT, 0, 1)), "0");
    push_pair_with("__lt", giving(0.));
    EXPECT_EQ(run(apply(OP_LE, 0, 1)), "1"); // not (right < left)
    push_table_with("__lt", giving(1.));
    push_table_with("__lt", giving(1.));
    EXPECT_EQ(run(apply(OP_LT, 0, 1)), failure(ERR_WRONG_OPERATOR));
}

TEST_F(Operators, ConcatenationGoesFromTheRightThroughAMetamethod) {
    push("a");
    push_table_with("__concat", SECOND_ARGUMENT);
    push(1.);
    push("b");
    EXPECT_EQ(run({{abc(OP_CONCAT, 0, 0, 3), give(0)}}), "'a1b'");
}

TEST_F(Operators, MissingFieldsAreErrorsUnlessAFunctionAnswers) {
    const Function read = apply(OP_GETTABLE, 0, 1);
    for (const auto& [key, text] :
         {std::pair<Constant, std::string>{"hp", "\"hp\""}, {2.5, "2.5"}}) {
        vm_new_table(L);
        push(key);
        EXPECT_EQ(run(read), failure(ERR_FIELD_NOT_INITIALIZED));
        EXPECT_EQ(rt_error_text_buf(), text);
    }
    push_table_with("__index", giving(Nil{}));
    push("hp");
    EXPECT_EQ(run(read), "nil");
}

TEST_F(Operators, RedirectionsAreBounded) {
    vm_new_table(L);
    vm_set_field(L, VM_GLOBALS_INDEX, "last");
    const Function write = {{abc(OP_SETTABLE, 0, K(0), K(1)), END}, {"x", 5.}};
    const Function read = {{abc(OP_GETTABLE, 0, 0, K(0)), give(0)}, {"x"}};

    push_chain("__newindex", 101);
    EXPECT_EQ(run(write), failure(ERR_LIMIT_REACHED));
    EXPECT_EQ(rt_error_text_buf(), "#2");
    push_chain("__newindex", 100);
    EXPECT_EQ(run(write), "");

    push_chain("__index", 102);
    EXPECT_EQ(run(read), failure(ERR_LIMIT_REACHED));
    EXPECT_EQ(rt_error_text_buf(), "#1");
    push_chain("__index", 101);
    EXPECT_EQ(protect([&] { vm_get_field(L, 1, "x"); }), ERR_LIMIT_REACHED);
    EXPECT_EQ(run(read), "5");
}

TEST_F(Operators, AMetamethodAddedLaterIsSeen) {
    // t[1] = 1; t.x = 1; meta.__newindex = other; t[1] = 2; t.x = 2; t[2] = 3; t.y = 4
    vm_new_table(L);
    vm_new_table(L);
    vm_push_value(L, 2);
    vm_set_metatable(L, 1);
    vm_new_table(L);
    EXPECT_EQ(run({{abc(OP_SETTABLE, 0, K(0), K(0)), abc(OP_SETTABLE, 0, K(4), K(0)),
                    abc(OP_SETTABLE, 1, K(6), 2), abx(OP_LOADK, 3, 1), abc(OP_SETTABLE, 0, K(0), 3),
                    abc(OP_SETTABLE, 0, K(4), 3), abc(OP_SETTABLE, 0, 3, K(2)),
                    abc(OP_SETTABLE, 0, K(5), K(3)), abc(OP_GETTABLE, 4, 0, K(0)),
                    abc(OP_GETTABLE, 5, 0, K(4)), abc(OP_GETTABLE, 6, 2, 3),
                    abc(OP_GETTABLE, 7, 2, K(5)), give(4, 4)},
                   {1., 2., 3., 4., "x", "y", "__newindex"}}),
              "2 2 3 4");
}

// Whole numbers take a path of their own: each length of them, either sign and the edges of 32 bits
// must come out as the other numbers do, as "%.14g" writes them.
TEST(NumberText, WrittenWithFourteenSignificantDigits) {
    std::vector<double> numbers = {0.,          -0.,         0.1,          -1.5,         1e15,
                                   2147483647., 2147483648., -2147483648., -2147483649., HUGE_VAL};
    for (double power = 1; power <= 1e10; power *= 10)
        for (double near : {power - 1, power, power + 1})
            numbers.insert(numbers.end(), {near, -near});
    for (double number : numbers) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.14g", number);
        EXPECT_EQ(vm_number_to_text(number), expected);
    }
}

TEST(NumberText, OnlyAWholeTextIsANumber) {
    const std::pair<std::string_view, std::optional<double>> cases[] = {
        {"0x1F", 31},
        {"$1f ", 31},
        {"$", 0},
        {"$FFFFFFFF", 4294967295.},
        {" -1.5E+2", -150},
        {"+.5", 0.5},
        {"12  ", 12},
        {"2e", 2},
        {"-", 0},
        {".", 0},
        {"e", 0},
        {"   ", 0},
        {"1e999", HUGE_VAL},
        {"1e-999", 0},
        {"", {}},
        {"0x", {}},
        {"0X1F", {}},
        {"  0x1F", {}},
        {"12a", {}},
        {"inf", {}},
        {"nan", {}},
        {"--1", {}},
        // After its prefix, hexadecimal text is read as a 32-bit strtoul reads it in base 16: white
        // space, a sign and a "0x" of its own may come first, a minus negates modulo 2^32, and what
        // overflows saturates whatever the sign. Where no digit comes, only the prefix was read.
        {"$ 1F", 31},
        {"$\t1F", 31},
        {"$\n\v\f\r1F\t", 31},
        {"$+1F", 31},
        {"$0x1F", 31},
        {"$0X1F", 31},
        {"$ +0x1f", 31},
        {"0x 1F", 31},
        {"0x+1F", 31},
        {"0x0X1F", 31},
        {"$-1", 4294967295.},
        {"0x-1", 4294967295.},
        {"$ -1", 4294967295.},
        {"$-0x10", 4294967280.},
        {"$-FFFFFFFF", 1},
        {"$ ", 0},
        {"0x ", 0},
        {"$00000000FFFFFFFF", 4294967295.},
        {"$100000000", 4294967295.},
        {"$-100000000", 4294967295.},
        {"0x+123456789ABCDEF", 4294967295.},
        {"$-", {}},
        {"$+", {}},
        {"$- 1", {}},
        {"$+-1", {}},
        {"$0x", {}},
        {"$0x ", {}},
        {"$0xG", {}},
        {"$0x-1", {}},
        {"$1G", {}},
        {"$1 G", {}},
        {"0x1.8", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(vm_str_to_number(text), expected) << text;
}

} // namespace
