// The instruction set, as it stands in a chunk.
//
// An instruction is one 32-bit word with the opcode in its low six bits:
//
//     31     24 23      15 14       6 5    0
//     |   A    |    B     |    C     |  op  |
//     |   A    |      Bx or sBx      |  op  |
//     |kind|            J            |  op  |    JMP only
//
// R(x) is a register of the running function, K(x) a constant and U(x) an upvalue; RK(x) is R(x)
// below VM_MAX_REGISTERS and a constant from there on. Jumps count from the next instruction.
// A test is followed by a JMP, which it either takes or skips.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

using vqInstruction = uint32_t;

enum vqOpcode : uint8_t {
    OP_MOVE,      // R(A) = R(B)
    OP_LOADK,     // R(A) = K(Bx)
    OP_LOADBOOL,  // R(A) = the number B; skips an instruction unless C is 0
    OP_LOADNIL,   // R(A) .. R(B) = nil
    OP_GETUPVAL,  // R(A) = U(B)
    OP_GETGLOBAL, // R(A) = globals[K(Bx)]
    OP_GETTABLE,  // R(A) = R(B)[RK(C)], which must hold a value
    OP_SETGLOBAL, // globals[K(Bx)] = R(A)
    OP_SETUPVAL,  // U(B) = R(A)
    OP_SETTABLE,  // R(A)[RK(B)] = RK(C)
    OP_NEWTABLE,  // R(A) = a table of (B % 8) << (B / 8) array slots and 1 << C nodes
    OP_ADD,       // R(A) = RK(B) + RK(C), and so on up to POW
    OP_SUB,
    OP_MUL,
    OP_DIV,
    OP_DIVINT,
    OP_MOD,
    OP_LSH,
    OP_RSH,
    OP_OR,
    OP_AND,
    OP_XOR,
    OP_POW,
    OP_UNM,      // R(A) = -R(B)
    OP_NOT,      // R(A) = 1 if R(B) is false, else 0
    OP_BNOT,     // R(A) = ~R(B)
    OP_CONCAT,   // R(A) = R(B) .. ... .. R(C)
    OP_JMP,      // jumps by J; of kind VM_JUMP_GOSUB, it remembers where to return
    OP_EQ,       // test: jumps if (RK(B) == RK(C)) == A
    OP_LT,       // test: jumps if (RK(B) < RK(C)) == A
    OP_LE,       // test: jumps if (RK(B) <= RK(C)) == A
    OP_TEST,     // test: if the truth of R(B) is C, R(A) = R(B) and jumps
    OP_CALL,     // C - 1 results from R(A) on = R(A)(B - 1 arguments); 0 means "up to the top"
    OP_TAILCALL, // the same in place of the running function; a RETURN with B = 0 follows
    OP_RETURN,  // returns B - 1 values from R(A) on; with C = VM_RETURN_GOSUB, returns from a Gosub
    OP_FORLOOP, // unless R(A) + R(A+2) passes R(A+1): R(A) += R(A+2) and jumps by sBx
    OP_TFORLOOP, // test: R(A+2) .. R(A+2+C) = R(A)(R(A+1), R(A+2)); jumps unless R(A+2) is nil
    OP_TFORPREP, // if R(A) is a table: R(A+1) = R(A), R(A) = the global "next"; jumps by sBx
    OP_SETLIST,  // R(A)[Bx - Bx % 32 + i] = R(A+1+i) for i = 0 .. Bx % 32
    OP_SETLISTO, // the same for the values up to the top
    OP_CLOSE,    // closes the upvalues from R(A) on
    OP_CLOSURE,  // R(A) = nested function Bx; one MOVE or GETUPVAL follows for each upvalue
    OP_SELF,     // R(A+1) = R(B); R(A) = R(B)[RK(C)]
};

constexpr int VM_OPCODE_COUNT = OP_SELF + 1;

constexpr int VM_MAX_REGISTERS = 250;
constexpr int VM_MAX_OPERAND = 511; // B and C
constexpr int VM_MAX_BX = 262143;
constexpr int VM_SBX_BIAS = 131071;
constexpr int VM_JUMP_BIAS = 8388607;
constexpr int VM_LIST_BATCH = 32; // items that one SETLIST stores at most
constexpr int VM_JUMP_PLAIN = 0;
constexpr int VM_JUMP_GOSUB = 2;
constexpr int VM_RETURN_GOSUB = 1;

constexpr vqOpcode vm_opcode(vqInstruction word) { return static_cast<vqOpcode>(word & 63); }
constexpr int vm_operand_a(vqInstruction word) { return word >> 24; }
constexpr int vm_operand_b(vqInstruction word) { return word >> 15 & VM_MAX_OPERAND; }
constexpr int vm_operand_c(vqInstruction word) { return word >> 6 & VM_MAX_OPERAND; }
constexpr int vm_operand_bx(vqInstruction word) { return word >> 6 & VM_MAX_BX; }
constexpr int vm_operand_sbx(vqInstruction word) { return vm_operand_bx(word) - VM_SBX_BIAS; }
constexpr int vm_jump_kind(vqInstruction word) { return word >> 30; }
constexpr int vm_jump_offset(vqInstruction word) {
    return static_cast<int>(word >> 6 & 0xFFFFFF) - VM_JUMP_BIAS;
}

constexpr bool vm_is_constant_operand(int operand) { return operand >= VM_MAX_REGISTERS; }
constexpr int vm_constant_operand(int constant) { return constant + VM_MAX_REGISTERS; }
constexpr int vm_operand_constant(int operand) { return operand - VM_MAX_REGISTERS; }

// The operands must fit their fields.
constexpr vqInstruction vm_encode_abc(vqOpcode op, uint32_t a, uint32_t b, uint32_t c) {
    return op | c << 6 | b << 15 | a << 24;
}
constexpr vqInstruction vm_encode_abx(vqOpcode op, uint32_t a, uint32_t bx) {
    return op | bx << 6 | a << 24;
}
constexpr vqInstruction vm_encode_asbx(vqOpcode op, uint32_t a, int offset) {
    return vm_encode_abx(op, a, offset + VM_SBX_BIAS);
}
constexpr vqInstruction vm_encode_jump(int offset, uint32_t kind = VM_JUMP_PLAIN) {
    return OP_JMP | static_cast<uint32_t>(offset + VM_JUMP_BIAS) << 6 | kind << 30;
}

// A chunk begins with the signature, a byte for its byte order, the sizes, and the test number.
constexpr std::string_view VM_CHUNK_SIGNATURE = "\x1BVQB";
constexpr uint8_t VM_CHUNK_LITTLE_ENDIAN = 1;
constexpr uint8_t VM_CHUNK_BIG_ENDIAN = 0;

// Bytes of an integer, a length and an instruction; bits of op, A, B and C; bytes of a number.
constexpr std::array<uint8_t, 8> VM_CHUNK_SIZES = {4, 4, 4, 6, 8, 9, 9, 8};
constexpr double VM_CHUNK_TEST_NUMBER = 31415926.535897933;
