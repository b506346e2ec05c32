#include "vm/core/verifier.h"

#include <algorithm>

namespace {

enum OperandMode : uint8_t {
    B_IS_REGISTER = 1,
    B_IS_RK = 2,
    C_IS_RK = 4,
    SETS_A = 8,
    IS_TEST = 16,
};

constexpr unsigned modes_of(vqOpcode op) {
    if (op >= OP_ADD && op <= OP_POW)
        return SETS_A | B_IS_RK | C_IS_RK;
    switch (op) {
    case OP_MOVE:
    case OP_LOADNIL:
    case OP_UNM:
    case OP_NOT:
    case OP_BNOT:
        return SETS_A | B_IS_REGISTER;
    case OP_LOADK:
    case OP_LOADBOOL:
    case OP_GETUPVAL:
    case OP_GETGLOBAL:
    case OP_NEWTABLE:
    case OP_CLOSURE:
        return SETS_A;
    case OP_GETTABLE:
    case OP_CONCAT:
    case OP_SELF:
        return SETS_A | B_IS_REGISTER | C_IS_RK;
    case OP_SETTABLE:
        return B_IS_RK | C_IS_RK;
    case OP_EQ:
    case OP_LT:
    case OP_LE:
        return IS_TEST | B_IS_RK | C_IS_RK;
    case OP_TEST:
        return IS_TEST | SETS_A | B_IS_REGISTER;
    case OP_TFORLOOP:
        return IS_TEST;
    default:
        return 0;
    }
}

bool is_call(vqInstruction word) {
    return vm_opcode(word) == OP_CALL || vm_opcode(word) == OP_TAILCALL;
}

bool is_gosub_return(vqInstruction word) {
    return vm_opcode(word) == OP_RETURN && vm_operand_c(word) == VM_RETURN_GOSUB;
}

// Looks at one instruction of a function that ends with a RETURN.
class InstructionCheck {
public:
    InstructionCheck(const vqProto& proto, int pc) : proto_(proto), pc_(pc) {}

    bool passes() const {
        return operands_fit() && fits_its_opcode() &&
               (!vm_uses_open_top(word_) || follows_open_call());
    }

private:
    bool is_register(int number) const { return number < proto_.register_count; }
    bool is_constant(int number) const { return number < std::ssize(proto_.constants); }

    bool is_register_or_constant(int operand) const {
        return vm_is_constant_operand(operand) ? is_constant(vm_operand_constant(operand))
                                               : is_register(operand);
    }

    // Only the call just before it may lead to an instruction that uses an open top.
    bool can_jump_by(int offset) const {
        const int64_t target = int64_t{pc_} + 1 + offset;
        return target >= 0 && target < std::ssize(proto_.code) &&
               !vm_uses_open_top(proto_.code[target]);
    }

    bool operands_fit() const {
        const unsigned modes = modes_of(op_);
        return (op_ == OP_JMP || is_register(a_)) &&
               (!(modes & B_IS_REGISTER) || is_register(b_)) &&
               (!(modes & B_IS_RK) || is_register_or_constant(b_)) &&
               (!(modes & C_IS_RK) || is_register_or_constant(c_)) &&
               (!(modes & IS_TEST) ||
                (can_jump_by(1) && vm_opcode(proto_.code[pc_ + 1]) == OP_JMP));
    }

    bool fits_its_opcode() const {
        switch (op_) {
        case OP_LOADK:
            return is_constant(bx_);
        case OP_LOADBOOL:
            return c_ == 0 || can_jump_by(1);
        case OP_GETUPVAL:
        case OP_SETUPVAL:
            return b_ < proto_.upvalue_count;
        case OP_GETGLOBAL:
        case OP_SETGLOBAL:
            return is_constant(bx_) && proto_.constants[bx_].is_string();
        case OP_CONCAT:
            return b_ < c_ && is_register(c_);
        case OP_JMP:
            return can_jump_by(vm_jump_offset(word_));
        case OP_CALL:
        case OP_TAILCALL:
            return is_register(a_ + b_ - 1) &&
                   (c_ != 0 ? is_register(a_ + c_ - 2) : results_are_used());
        case OP_RETURN:
            return is_gosub_return(word_) || is_register(a_ + b_ - 2);
        case OP_FORLOOP:
            return is_register(a_ + 2) && can_jump_by(vm_operand_sbx(word_));
        case OP_TFORLOOP:
            return is_register(a_ + 2 + c_);
        case OP_TFORPREP:
            return is_register(a_ + 1) && can_jump_by(vm_operand_sbx(word_));
        case OP_SETLIST:
            return is_register(a_ + bx_ % VM_LIST_BATCH + 1);
        case OP_CLOSURE:
            return bx_ < std::ssize(proto_.functions) && upvalues_follow(*proto_.functions[bx_]);
        case OP_SELF:
            return is_register(a_ + 1);
        default:
            return true;
        }
    }

    bool results_are_used() const {
        const vqInstruction next = proto_.code[pc_ + 1];
        return vm_uses_open_top(next) || (is_gosub_return(next) && vm_operand_b(next) == 0);
    }

    // The results begin at that call's A, and the values used must not begin above them.
    bool follows_open_call() const {
        if (pc_ == 0)
            return false;
        const vqInstruction call = proto_.code[pc_ - 1];
        const int first_used = op_ == OP_RETURN ? a_ : a_ + 1;
        return is_call(call) && vm_operand_c(call) == 0 && first_used <= vm_operand_a(call);
    }

    bool upvalues_follow(const vqProto& nested) const {
        const auto rest = std::span(proto_.code).subspan(pc_ + 1);
        return nested.upvalue_count < rest.size() &&
               std::ranges::all_of(rest.first(nested.upvalue_count), [](vqInstruction word) {
                   return vm_opcode(word) == OP_MOVE || vm_opcode(word) == OP_GETUPVAL;
               });
    }

    const vqProto& proto_;
    const int pc_;
    const vqInstruction word_ = proto_.code[pc_];
    const vqOpcode op_ = vm_opcode(word_);
    const int a_ = vm_operand_a(word_);
    const int b_ = vm_operand_b(word_);
    const int c_ = vm_operand_c(word_);
    const int bx_ = vm_operand_bx(word_);
};

bool sets_register(vqInstruction word, int number) {
    const vqOpcode op = vm_opcode(word);
    const int a = vm_operand_a(word);
    if (op == OP_LOADNIL && number >= a && number <= vm_operand_b(word))
        return true;
    if (op == OP_SELF && number == a + 1)
        return true;
    return is_call(word) ? number >= a : (modes_of(op) & SETS_A) && number == a;
}

} // namespace

bool vm_uses_open_top(vqInstruction word) {
    const bool returns = vm_opcode(word) == OP_RETURN && !is_gosub_return(word);
    return vm_opcode(word) == OP_SETLISTO ||
           ((is_call(word) || returns) && vm_operand_b(word) == 0);
}

bool vm_check_code(const vqProto& proto) {
    if (proto.register_count > VM_MAX_REGISTERS)
        return false;
    if (!proto.lines.empty() && proto.lines.size() != proto.code.size())
        return false;
    if (proto.code.empty() || vm_opcode(proto.code.back()) != OP_RETURN)
        return false;
    for (int pc = 0; pc < std::ssize(proto.code); ++pc)
        if (!InstructionCheck(proto, pc).passes())
            return false;
    return true;
}

vqInstruction vm_symbolic_execute(const vqProto& proto, int limit, int target_register) {
    vqInstruction setter = proto.code.back();
    for (int pc = 0; pc < limit; ++pc) {
        const vqInstruction word = proto.code[pc];
        if (sets_register(word, target_register))
            setter = word;
        const int offset = vm_opcode(word) == OP_JMP ? vm_jump_offset(word) : 0;
        if (offset > 0 && pc + 1 + offset <= limit)
            pc += offset;
    }
    return setter;
}
