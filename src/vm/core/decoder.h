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

// The same where C is the register that the op before has just computed or read: the interpreter
// still holds that value, and reads the register only to make sure. CR and RC have it as left and
// as right operand beside a register, CK and KC beside the op's constant.
#define VQ_CARRIED_SHAPES(FORM, name) FORM(name##CR) FORM(name##RC) FORM(name##CK) FORM(name##KC)

// clang-format off
// The arithmetic ops, in the order of their opcodes.
#define VQ_ARITHMETIC(SHAPES, FORM)                                                                \
    SHAPES(FORM, Add) SHAPES(FORM, Sub) SHAPES(FORM, Mul) SHAPES(FORM, Div)                        \
    SHAPES(FORM, DivInt) SHAPES(FORM, Mod) SHAPES(FORM, Lsh) SHAPES(FORM, Rsh)                     \
    SHAPES(FORM, Or) SHAPES(FORM, And) SHAPES(FORM, Xor) SHAPES(FORM, Pow)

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
    VQ_ARITHMETIC(VQ_SHAPES, FORM) VQ_ARITHMETIC(VQ_CARRIED_SHAPES, FORM)                          \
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
