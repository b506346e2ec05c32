// A fresh machine for each test, and a way to write functions instruction by instruction.
#pragma once

#include "vm/embedder.h"
#include "vm/opcodes.h"
#include "vm/vm.h"

#include <gtest/gtest.h>

#include <variant>

struct Nil {};
using Constant = std::variant<Nil, double, std::string>;

struct Local {
    std::string name;
    uint32_t first_pc;
    uint32_t end_pc;
};

struct Function {
    std::vector<vqInstruction> code;
    std::vector<Constant> constants;
    std::vector<Function> nested;
    uint8_t parameters = 0;
    uint8_t vararg = 0;
    uint8_t upvalues = 0;
    uint8_t registers = 10;
    std::vector<uint32_t> lines;
    std::vector<Local> locals;
    std::vector<std::string> upvalue_names;
    std::optional<std::string> source;
    uint32_t line_defined = 0;
};

vqBytes assemble(const Function& main, std::endian order = std::endian::little);

constexpr vqInstruction abc(vqOpcode op, int a, int b = 0, int c = 0) {
    return vm_encode_abc(op, a, b, c);
}
constexpr vqInstruction abx(vqOpcode op, int a, int bx) { return vm_encode_abx(op, a, bx); }
constexpr vqInstruction jump(int offset) { return vm_encode_jump(offset); }
constexpr vqInstruction gosub(int offset) { return vm_encode_jump(offset, VM_JUMP_GOSUB); }
constexpr vqInstruction give(int first, int count = 1) { return abc(OP_RETURN, first, count + 1); }
constexpr vqInstruction call(int function, int arguments, int results) {
    return abc(OP_CALL, function, arguments + 1, results + 1);
}
constexpr int K(int constant) { return vm_constant_operand(constant); }

constexpr int ALL = VM_MULTRET; // as a count of arguments or results
constexpr vqInstruction END = give(0, 0);
constexpr vqInstruction RETURN_GOSUB = abc(OP_RETURN, 0, 0, VM_RETURN_GOSUB);

// What `run` gives for an error.
std::string failure(vqError error);

class Machine : public testing::Test {
protected:
    Machine();
    ~Machine() override;

    void push(const Constant& constant);
    void load(const Function& function);
    void define(std::string_view name, vqNativeFunction command);
    void define(std::string_view name, const Function& function);

    // Gives the value on top a metatable with one entry: the value above it, which is popped.
    void give_metamethod(std::string_view event);

    // Numbers as they are, strings in single quotes, other values by their type.
    std::string describe(int index);

    // Calls the function, with the whole stack as its arguments, and describes its results.
    std::string run(const Function& function);

    vqError protect(const std::function<void()>& step) { return vm_run_protected(L, step); }
    void collect() { vm_set_gc_threshold(L, 0); }

    // While a hook is set the interpreter takes none of its shortcuts.
    void forbid_shortcuts();

    vqState* L = vm_open();
};
