// Instructions as the interpreter wants them.
//
// Each instruction of a verified function is decoded once, when it is loaded, into one op at the
// same index. An op's form says both what to do and what kind its operands are, and it carries its
// constant or its jump target with it, so the interpreter never takes a word apart. A form is only
// a shortcut: what it cannot do, and whatever has the form General, is done from the original
// instruction (see vm/core/instructions.h).
#pragma once

#include "vm/core/value.h"

#include <vector>

struct vqProto;

// In the names, R is a register and K the op's constant, as left and as right operand.
#define VQ_SHAPES(FORM, name) FORM(name##RR) FORM(name##RK) FORM(name##KR)

// clang-format off
// The ops that decide where to go on, in the order of their opcodes, and then of their operand A.
// Each test is followed by the JMP that it takes.
#define VQ_TESTS(FORM, prefix)                                                                     \
    VQ_SHAPES(FORM, prefix##UnlessEqual) VQ_SHAPES(FORM, prefix##IfEqual)                          \
    VQ_SHAPES(FORM, prefix##UnlessLess) VQ_SHAPES(FORM, prefix##IfLess)                            \
    VQ_SHAPES(FORM, prefix##UnlessLessEqual) VQ_SHAPES(FORM, prefix##IfLessEqual)                  \
    FORM(prefix##UnlessTrue) FORM(prefix##IfTrue) FORM(prefix##ForLoop)

#define VQ_FORMS(FORM)                                                                             \
    FORM(General)                                                                                  \
    FORM(Move) FORM(Load) FORM(LoadAndSkip) FORM(GetUpvalue) FORM(SetUpvalue)                      \
    FORM(GetGlobal) FORM(SetGlobal) FORM(SetGlobalAndGet)                                          \
    FORM(GetField) FORM(GetMethod) FORM(SetField) FORM(SetFieldToConstant)                         \
    FORM(GetItemR) FORM(GetItemK) VQ_SHAPES(FORM, SetItem)                                         \
    FORM(NewTable) FORM(Concat) FORM(Negate) FORM(Not)                                             \
    /* in the order of their opcodes */                                                            \
    VQ_SHAPES(FORM, Add) VQ_SHAPES(FORM, Sub) VQ_SHAPES(FORM, Mul) VQ_SHAPES(FORM, Div)            \
    VQ_SHAPES(FORM, DivInt) VQ_SHAPES(FORM, Mod) VQ_SHAPES(FORM, Lsh) VQ_SHAPES(FORM, Rsh)         \
    VQ_SHAPES(FORM, Or) VQ_SHAPES(FORM, And) VQ_SHAPES(FORM, Xor) VQ_SHAPES(FORM, Pow)             \
    VQ_TESTS(FORM, ) FORM(Jump)                                                                    \
    /* a JMP to one of the tests, which it goes on to run without a dispatch of its own */         \
    VQ_TESTS(FORM, JumpTo)                                                                         \
    FORM(Call) FORM(CallOpen) FORM(TailCall) FORM(ReturnNothing) FORM(ReturnOne) FORM(ReturnOpen)
// clang-format on

enum class vqForm : uint8_t {
#define VQ_ENUMERATOR(name) name,
    VQ_FORMS(VQ_ENUMERATOR)
#undef VQ_ENUMERATOR
};

struct vqOp {
    vqForm form;
    uint8_t a;
    uint16_t b;
    uint32_t c; // with a string as its key: the node in which the op last found it
    union {
        vqValue constant;
        vqOp* target; // also in the JMP that follows a test
    };
};

// The ops point at each other, so the vector may be moved but not copied.
std::vector<vqOp> vm_decode(const vqProto& proto);
