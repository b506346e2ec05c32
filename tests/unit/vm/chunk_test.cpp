/*
 * Tests the path of a bytecode chunk through the machine: assemble() turns a Function into bytes,
 * vm_load() checks them and pushes a function, and vm_dump() writes it back. Damaged, truncated
 * and deeply nested chunks probe the reader, and pairs of nearly equal code probe the verifier.
 * RandomCode then generates code that has to pass the verifier, and runs it while a host function
 * forces collections and stack growth. The tests rely on the exact byte layout, so a change of
 * format means new offsets here.
 */
#include "machine.h"

#include <random>

namespace {

using Chunks = Machine;

// The main function's data starts at this offset, with the length of its source.
constexpr size_t HEADER_SIZE = 21;

// Returns its one upvalue, so a CLOSURE that makes it must be followed by one word that says what
// to capture.
const Function INNER = {.code = {abc(OP_GETUPVAL, 0, 0), give(0)},
                        .upvalues = 1,
                        .upvalue_names = {"shared"},
                        .line_defined = 7};

// Register 0 gets 1.5, the closure captures it, and calling the closure puts 1.5 in register 1
// beside the string in register 2. The string holds a zero byte and the last line number needs
// more than 16 bits, so a reader that stops at zeros or narrows lines fails.
const Function SAMPLE = {.code = {abx(OP_LOADK, 0, 1), abx(OP_CLOSURE, 1, 0), abc(OP_MOVE, 0, 0),
                                  call(1, 0, 1), abx(OP_LOADK, 2, 2), give(1, 2)},
                         .constants = {Nil{}, 1.5, std::string("a\0b", 3)},
                         .nested = {INNER},
                         .lines = {1, 2, 2, 3, 3, 70000},
                         .locals = {{"shared", 1, 6}},
                         .source = "@sample"};

TEST_F(Chunks, EitherByteOrderLoadsAndIsWrittenBackLittleEndian) {
    for (std::endian order : {std::endian::big, std::endian::little}) {
        ASSERT_EQ(vm_load(L, assemble(SAMPLE, order)), VQ_OK);
        EXPECT_EQ(*vm_dump(L, -1), assemble(SAMPLE));
        ASSERT_EQ(vm_pcall(L, 0, 2), VQ_OK);
        EXPECT_EQ(describe(-2), "1.5");
        EXPECT_EQ(vm_strlen(L, -1), 3u);
    }
    vm_push_cclosure(L, [](vqState*) { return 0; });
    EXPECT_EQ(vm_dump(L, -1).error(), ERR_NOT_A_USER_FUNCTION);
}

TEST_F(Chunks, DamageIsNamed) {
    const Function plain = {.code = {END}, .constants = {Nil{}}};
    // The chunks are big-endian, so the first byte of an integer is its highest: 0x80 there makes
    // the line negative, and 0x7F makes the count of lines far larger than the data. Offset 23 is
    // the lowest byte of the count of upvalue names, which becomes 1 for a function without
    // upvalues.
    const std::tuple<size_t, uint8_t, vqError> cases[] = {
        {3, 'X', ERR_BYTECODE_SIGNATURE},
        {4, 2, VQ_OK}, // any other byte order is big-endian
        {9, 7, ERR_BYTECODE_TYPE_SIZES},
        {14, 0x7C, ERR_BYTECODE_NUMBER_FORMAT},
        {20, 0, VQ_OK},                          // only the integer part of the test number counts
        {HEADER_SIZE, 0xFF, ERR_UNEXPECTED_EOF}, // the source's length
        {HEADER_SIZE + 4, 0x80, ERR_BYTECODE_INTEGER}, // the line
        {HEADER_SIZE + 12, 0x7F, ERR_UNEXPECTED_EOF},  // the count of lines
        {HEADER_SIZE + 23, 1, ERR_BYTECODE_UPVALUES},
        {HEADER_SIZE + 28, VM_TYPE_TABLE, ERR_BYTECODE_CONSTANT},
    };
    for (const auto& [offset, byte, expected] : cases) {
        vqBytes chunk = assemble(plain, std::endian::big);
        chunk[offset] = byte;
        EXPECT_EQ(vm_load(L, chunk), expected) << offset;
        // A load that succeeds leaves one value on the stack and a failed one leaves none; the
        // comparison's bool serves as that count.
        EXPECT_EQ(vm_get_top(L), expected == VQ_OK);
        vm_set_top(L, 0);
    }

    const vqBytes whole = assemble(SAMPLE);
    for (size_t size = 0; size < whole.size(); ++size)
        EXPECT_EQ(vm_load(L, std::span(whole).first(size)), ERR_UNEXPECTED_EOF) << size;
    collect();
}

TEST_F(Chunks, ANaNConstantCannotForgeAValue) {
    // These are NaNs with a payload. Negation flips the sign bit, which turns the second pattern
    // into the first, and arithmetic usually quiets a NaN by setting bit 51, which turns 0xFFF3
    // into 0xFFFB. So the results of UNM and ADD are checked as well as the constant.
    for (uint64_t bits : {0xFFFB000000001234, 0x7FFB000000001234ul, 0xFFF3000000001234}) {
        load({{abx(OP_LOADK, 0, 0), abc(OP_UNM, 1, 0), abc(OP_ADD, 2, 0, 0), give(0, 3)},
              {std::bit_cast<double>(bits)}});
        ASSERT_EQ(vm_pcall(L, 0, 3), VQ_OK);
        for (int index : {-1, -2, -3})
            EXPECT_EQ(vm_type(L, index), VM_TYPE_NUMBER);
    }
}

TEST_F(Chunks, NestingTakesNoNativeStack) {
    constexpr int DEPTH = 100000;
    const vqBytes leaf = assemble({{END}});
    const vqByteView code = std::span(leaf).last(8);
    // A function's nested functions are stored before its code. A level is therefore split into an
    // opening, which ends with the count of nested functions, and the last 8 bytes, which hold the
    // code's length and its one instruction. The chunk is all openings, the leaf, then all the
    // codes.
    vqBytes opening(leaf.begin() + HEADER_SIZE, leaf.end() - code.size());
    opening[opening.size() - 4] = 1; // one nested function

    vqByteWriter chunk;
    chunk.put(std::span(leaf).first(HEADER_SIZE));
    for (int level = 0; level < DEPTH; ++level)
        chunk.put(opening);
    chunk.put(std::span(leaf).subspan(HEADER_SIZE));
    for (int level = 0; level < DEPTH; ++level)
        chunk.put(code);
    ASSERT_EQ(vm_load(L, chunk.bytes), VQ_OK);
    collect();
    EXPECT_EQ(vm_dump(L, -1)->size(), chunk.bytes.size() + 1); // the main source is now ""
}

// In each row the second code breaks one limit that the first just meets. call(5, 4, 5) uses
// registers 5 to 9, and a fifth argument would need register 10. jump(-1) lands on itself,
// jump(-2) before the code. Open results (ALL) must be used by the next instruction, from the
// register where they start or a lower one, and no jump may land between the two.
TEST_F(Chunks, TheVerifierKeepsCodeInsideItsFunction) {
    // With ten registers, a number and a string, one upvalue, and a function that takes one.
    const std::pair<std::vector<vqInstruction>, std::vector<vqInstruction>> last_good_first_bad[] =
        {
            {{abc(OP_MOVE, 9, 0)}, {abc(OP_MOVE, 10, 0)}},
            {{abc(OP_MOVE, 0, 9)}, {abc(OP_MOVE, 0, 10)}},
            {{abx(OP_LOADK, 0, 1)}, {abx(OP_LOADK, 0, 2)}},
            {{abc(OP_ADD, 0, K(1), 9)}, {abc(OP_ADD, 0, K(2), 9)}},
            {{abc(OP_SETTABLE, 0, 0, 9)}, {abc(OP_SETTABLE, 0, 0, 10)}},
            {{abx(OP_GETGLOBAL, 0, 1)}, {abx(OP_GETGLOBAL, 0, 0)}},
            {{abc(OP_SETUPVAL, 0, 0)}, {abc(OP_SETUPVAL, 0, 1)}},
            {{abc(OP_LOADBOOL, 0, 0, 1), END}, {abc(OP_LOADBOOL, 0, 0, 1)}},
            {{abc(OP_CONCAT, 0, 8, 9)}, {abc(OP_CONCAT, 0, 8, K(0))}},
            {{abc(OP_SELF, 8, 0, K(1))}, {abc(OP_SELF, 9, 0, K(1))}},
            {{jump(-1)}, {jump(-2)}},
            {{gosub(0)}, {gosub(1)}},
            {{abc(OP_EQ, 0), jump(0)}, {abc(OP_EQ, 0), END}},
            {{call(5, 4, 5)}, {call(5, 5, 5)}},
            {{call(5, 4, 5)}, {call(5, 4, 6)}},
            {{give(5, 5)}, {give(5, 6)}},
            {{abc(OP_RETURN, 0, 511, 1)}, {abc(OP_RETURN, 0, 511, 2)}},
            {{abx(OP_SETLIST, 5, 35)}, {abx(OP_SETLIST, 5, 36)}},
            {{vm_encode_asbx(OP_FORLOOP, 7, -1)}, {vm_encode_asbx(OP_FORLOOP, 8, -1)}},
            {{vm_encode_asbx(OP_FORLOOP, 7, 0)}, {vm_encode_asbx(OP_FORLOOP, 7, 1)}},
            {{vm_encode_asbx(OP_TFORPREP, 8, 0)}, {vm_encode_asbx(OP_TFORPREP, 9, 0)}},
            {{vm_encode_asbx(OP_TFORPREP, 0, -1)}, {vm_encode_asbx(OP_TFORPREP, 0, -2)}},
            {{abc(OP_TFORLOOP, 6, 0, 1), jump(0)}, {abc(OP_TFORLOOP, 6, 0, 2), jump(0)}},
            {{abx(OP_CLOSURE, 0, 0), abc(OP_MOVE, 0)}, {abx(OP_CLOSURE, 0, 0)}},
            {{abx(OP_CLOSURE, 0, 0), abc(OP_GETUPVAL, 0)},
             {abx(OP_CLOSURE, 0, 1), abc(OP_MOVE, 0)}},
            {{call(1, 0, ALL), give(1, ALL)}, {call(1, 0, ALL), give(2, ALL)}},
            {{call(1, 0, ALL), call(0, ALL, 0)}, {call(1, 0, ALL), call(1, ALL, 0)}},
            {{call(1, 0, ALL), abx(OP_SETLISTO, 0, 0)}, {call(1, 0, 1), abx(OP_SETLISTO, 0, 0)}},
            {{call(1, 0, 0)}, {call(1, 0, ALL)}},
            {{give(0, 0)}, {give(0, ALL)}},
            {{jump(0), call(0, 0, ALL), give(0, ALL)}, {jump(1), call(0, 0, ALL), give(0, ALL)}},
        };
    const auto verify = [&](std::vector<vqInstruction> code) {
        code.push_back(END);
        return vm_load(L, assemble({code, {1., "s"}, {INNER}, 0, 0, 1}));
    };
    int row = 0;
    for (const auto& [good, bad] : last_good_first_bad) {
        EXPECT_EQ(verify(good), VQ_OK) << row;
        EXPECT_EQ(verify(bad), ERR_BAD_BYTECODE) << row++;
    }

    load({.code = {END}, .registers = 250});
    // No code at all, code that ends in a jump, one register more than the 250 accepted above, and
    // two line numbers for one instruction.
    for (const Function& bad :
         {Function{}, Function{{END, jump(-1)}}, Function{.code = {END}, .registers = 251},
          Function{.code = {END}, .lines = {1, 2}}})
        EXPECT_EQ(vm_load(L, assemble(bad)), ERR_BAD_BYTECODE);
}

// Makes functions that the verifier accepts but no compiler would write. They only jump forward.
class RandomCode {
public:
    Function function(int depth) {
        Function made = {.constants = {0., 1., -2.5, "f", "x", "7", Nil{}},
                         .parameters = static_cast<uint8_t>(below(3)),
                         .vararg = below(4) == 0,
                         .upvalues = 1,
                         .registers = REGISTERS};
        made.nested = {depth > 0 ? function(depth - 1) : INNER};
        // Fixes what the steps rely on: a table in register 0, a closure in 1 and numbers in 2 and
        // 3. The MOVE after CLOSURE is the capture word for the nested function's one upvalue.
        made.code = {abc(OP_NEWTABLE, 0, 2, 1), abx(OP_CLOSURE, 1, 0), abc(OP_MOVE, 0, reg()),
                     abc(OP_LOADBOOL, 2, 1), abc(OP_LOADBOOL, 3, 2)};
        for (int count = below(12); count >= 0; --count)
            for (vqInstruction word : step())
                made.code.push_back(word);
        made.code.insert(made.code.end(), {abc(OP_MOVE, 0, 0), give(below(3), below(6))});
        return made;
    }

private:
    static constexpr int REGISTERS = 8;

    int below(int limit) { return random_() % limit; }
    int reg() { return below(REGISTERS); }
    int operand() { return below(3) == 0 ? K(below(7)) : 2 + below(REGISTERS - 2); }
    vqOpcode between(vqOpcode first, vqOpcode last) {
        return static_cast<vqOpcode>(first + below(last - first + 1));
    }

    std::vector<vqInstruction> step() {
        // At most 4, so that instructions that use a to a + 2 stay within the 8 registers.
        const int a = 2 + below(3);
        // Jumps inside a choice land at most just behind it, where the next step or the closing
        // MOVE stands. The whole list is built before one entry is picked, so a new entry shifts
        // the random sequence and changes the functions made after it.
        const std::vector<vqInstruction> choices[] = {
            {abc(OP_MOVE, reg(), reg())},
            {abc(between(OP_ADD, OP_POW), a, operand(), operand())},
            {abc(between(OP_UNM, OP_BNOT), a, reg())},
            {abc(OP_CONCAT, reg(), a, a + 2)},
            {abc(between(OP_EQ, OP_LE), below(3), operand(), operand()), jump(1),
             abc(OP_LOADBOOL, a, 9)},
            {abc(OP_TEST, a, reg(), below(3)), jump(1), abc(OP_LOADNIL, a, reg())},
            {abc(OP_SETTABLE, 0, operand(), operand())},
            {abc(OP_GETTABLE, a, 0, operand())},
            {abx(OP_SETLIST, 0, below(6))},
            {abx(OP_SETGLOBAL, reg(), 4), abx(OP_GETGLOBAL, a, 4)},
            {abc(OP_SETUPVAL, reg(), 0), abc(OP_GETUPVAL, a, 0)},
            {abc(OP_CLOSE, reg())},
            {vm_encode_asbx(OP_FORLOOP, a, 1), abc(OP_LOADBOOL, a, 8)},
            {abc(OP_MOVE, a, 1), call(a, below(3), 1 + below(3))},
            {abx(OP_GETGLOBAL, a, 3), call(a, below(3), ALL), abx(OP_SETLISTO, 0, 0)},
            {abc(OP_MOVE, a, 1), abc(between(OP_CALL, OP_TAILCALL), a, 2), give(below(3), ALL)},
        };
        return choices[below(std::size(choices))];
    }

    std::mt19937 random_{1};
};

TEST_F(Chunks, AcceptedCodeSurvivesCollectionsAndMovesOfTheStack) {
    // Generated code reaches this through the global "f". Asking for 1000 slots can move the
    // stack, and a threshold of 0 makes a collection due, both while the caller still has live
    // registers. It returns all its arguments.
    define("f", [](vqState* L) {
        const int count = vm_get_top(L);
        vm_check_stack(L, 1000);
        vm_set_gc_threshold(L, 0);
        return count;
    });
    RandomCode random;
    int completed = 0;
    for (int round = 0; round < 1000; ++round)
        completed += !run(random.function(2)).starts_with("error");
    // Random code often stops with a type error; this makes sure that enough rounds run to their
    // end for the test to mean something.
    EXPECT_GT(completed, 200);
}

} // namespace
