#include "vm/core/decoder.h"

#include "vm/core/objects.h"

#include <algorithm>

namespace {

enum Shape { RR, RK, KR, SHAPE_COUNT };
enum CarriedShape { CR, RC, CK, KC, CARRIED_SHAPE_COUNT };

vqForm form_after(vqForm first, int distance) {
    return static_cast<vqForm>(static_cast<int>(first) + distance);
}

bool is_test(vqForm form) { return form >= vqForm::UnlessEqualRR && form <= vqForm::ForLoop; }

// Arithmetic in one of the three shapes, each of which has forms that take a carried operand.
bool is_shaped_arithmetic(vqForm form) { return form >= vqForm::AddRR && form <= vqForm::PowKR; }

// Whether the interpreter carries what the op stores in its register A to the next op.
bool carries_its_result(vqForm form) {
    switch (form) {
    case vqForm::GetGlobal:
    case vqForm::GetField:
    case vqForm::GetItemR:
    case vqForm::GetItemK:
        return true;
    default:
        return form >= vqForm::AddRR && form <= vqForm::PowKC;
    }
}

// The form of an arithmetic op of one of the three shapes that takes the result of the op before
// from the interpreter, or the form itself where neither operand is that result.
vqForm with_carried_operand(vqForm form, const vqOp& op, uint32_t computed) {
    const int index = static_cast<int>(form) - static_cast<int>(vqForm::AddRR);
    const int opcode = index / SHAPE_COUNT;
    const auto carried = [&](CarriedShape shape) {
        return form_after(vqForm::AddCR, opcode * CARRIED_SHAPE_COUNT + shape);
    };
    switch (index % SHAPE_COUNT) {
    case RR:
        return op.b == computed ? carried(CR) : op.c == computed ? carried(RC) : form;
    case RK:
        return op.b == computed ? carried(CK) : form;
    default:
        return op.c == computed ? carried(KC) : form;
    }
}

class Decoder {
public:
    explicit Decoder(const vqProto& proto) : proto_(proto), ops_(proto.code.size()) {}

    std::vector<vqOp> decode_all() && {
        for (size_t pc = 0; pc < ops_.size(); ++pc) {
            const vqInstruction word = proto_.code[pc];
            vqOp& op = ops_[pc];
            op.a = vm_operand_a(word);
            op.b = vm_operand_b(word);
            op.c = vm_operand_c(word);
            op.form = decode(word, op);
        }
        // A global that is read right after it is stored is given the value stored.
        for (size_t pc = 0; pc + 1 < ops_.size(); ++pc)
            if (ops_[pc].form == vqForm::SetGlobal && ops_[pc + 1].form == vqForm::GetGlobal &&
                ops_[pc].constant.is_identical(ops_[pc + 1].constant))
                ops_[pc].form = vqForm::SetGlobalAndGet;
        // An operand that the op before has just computed or read, where nothing else leads to the
        // op.
        const std::vector<bool> entered = entered_otherwise();
        for (size_t pc = 1; pc < ops_.size(); ++pc)
            if (carries_its_result(ops_[pc - 1].form) && is_shaped_arithmetic(ops_[pc].form) &&
                !entered[pc])
                ops_[pc].form = with_carried_operand(ops_[pc].form, ops_[pc], ops_[pc - 1].a);
        // The forms of a jump to a test repeat the tests in their order.
        for (vqOp& op : ops_)
            if (op.form == vqForm::Jump && is_test(op.target->form))
                op.form = form_after(vqForm::JumpToUnlessEqualRR,
                                     static_cast<int>(op.target->form) -
                                         static_cast<int>(vqForm::UnlessEqualRR));
        return std::move(ops_);
    }

private:
    // Whether an op may be reached other than from the one before: by a jump, or past one that it
    // skips. (A command that enters a label may lead to any op, which the interpreter allows for.)
    std::vector<bool> entered_otherwise() const {
        std::vector<bool> entered(ops_.size() + 2);
        for (size_t pc = 0; pc < ops_.size(); ++pc) {
            const vqInstruction word = proto_.code[pc];
            switch (vm_opcode(word)) {
            case OP_JMP:
                entered[pc + 1 + vm_jump_offset(word)] = true;
                break;
            case OP_FORLOOP:
            case OP_TFORPREP:
                entered[pc + 1 + vm_operand_sbx(word)] = true;
                break;
            case OP_LOADBOOL:
            case OP_EQ:
            case OP_LT:
            case OP_LE:
            case OP_TEST:
            case OP_TFORLOOP:
                entered[pc + 2] = true;
                break;
            default:
                break;
            }
        }
        return entered;
    }

    vqValue constant_of(int operand) const {
        return proto_.constants[vm_operand_constant(operand)];
    }

    bool is_string_constant(int operand) const {
        return vm_is_constant_operand(operand) && constant_of(operand).is_string();
    }

    // The string that an op stores a field under counts as a key from the start, so that the
    // interpreter need not mark it each time it adds the field to a table.
    static vqValue field_key(vqValue constant) {
        constant.as_string()->was_key = true;
        return constant;
    }

    static vqForm with_constant(vqOp& op, vqValue constant, vqForm form) {
        op.constant = constant;
        return form;
    }

    static vqForm with_jump(vqOp& op, int offset, vqForm form) {
        op.target = &op + 1 + offset;
        return form;
    }

    // One of the three forms from `first` on, by which of B and C is a constant.
    vqForm shaped(vqOp& op, vqForm first) const {
        if (vm_is_constant_operand(op.b) && vm_is_constant_operand(op.c))
            return vqForm::General;
        if (vm_is_constant_operand(op.b))
            return with_constant(op, constant_of(op.b), form_after(first, KR));
        if (vm_is_constant_operand(op.c))
            return with_constant(op, constant_of(op.c), form_after(first, RK));
        return first;
    }

    vqForm decode_get_table(vqOp& op) const {
        if (!vm_is_constant_operand(op.c))
            return vqForm::GetItemR;
        return with_constant(op, constant_of(op.c),
                             is_string_constant(op.c) ? vqForm::GetField : vqForm::GetItemK);
    }

    // The forms for a field need C for their node, so B takes over the value.
    vqForm decode_set_table(vqOp& op) const {
        if (!is_string_constant(op.b))
            return shaped(op, vqForm::SetItemRR);
        op.constant = field_key(constant_of(op.b));
        const bool to_constant = vm_is_constant_operand(op.c);
        op.b = to_constant ? vm_operand_constant(op.c) : op.c;
        return to_constant ? vqForm::SetFieldToConstant : vqForm::SetField;
    }

    vqForm decode_return(const vqOp& op) const {
        if (op.c == VM_RETURN_GOSUB || may_open_upvalues_)
            return vqForm::General;
        switch (op.b) {
        case 0:
            return vqForm::ReturnOpen;
        case 1:
            return vqForm::ReturnNothing;
        case 2:
            return vqForm::ReturnOne;
        default:
            return vqForm::General;
        }
    }

    vqForm decode(vqInstruction word, vqOp& op) const {
        using enum vqForm;
        switch (const vqOpcode opcode = vm_opcode(word)) {
        case OP_MOVE:
            return Move;
        case OP_LOADK:
            return with_constant(op, proto_.constants[vm_operand_bx(word)], Load);
        case OP_LOADBOOL:
            return with_constant(op, vqValue::number(op.b), op.c == 0 ? Load : LoadAndSkip);
        case OP_LOADNIL:
            return with_constant(op, vqValue::nil(), op.a == op.b ? Load : General);
        case OP_GETUPVAL:
            return GetUpvalue;
        case OP_SETUPVAL:
            return SetUpvalue;
        case OP_GETGLOBAL:
            return with_constant(op, proto_.constants[vm_operand_bx(word)], GetGlobal);
        case OP_SETGLOBAL:
            return with_constant(op, field_key(proto_.constants[vm_operand_bx(word)]), SetGlobal);
        case OP_GETTABLE:
            return decode_get_table(op);
        case OP_SETTABLE:
            return decode_set_table(op);
        case OP_SELF:
            return is_string_constant(op.c) ? with_constant(op, constant_of(op.c), GetMethod)
                                            : General;
        case OP_NEWTABLE:
            return NewTable;
        case OP_ADD ... OP_POW:
            return shaped(op, form_after(AddRR, (opcode - OP_ADD) * SHAPE_COUNT));
        case OP_UNM:
            return Negate;
        case OP_NOT:
            return Not;
        case OP_CONCAT:
            return Concat;
        case OP_JMP:
            return with_jump(op, vm_jump_offset(word),
                             vm_jump_kind(word) == VM_JUMP_GOSUB ? General : Jump);
        case OP_EQ ... OP_LE:
            if (op.a > 1)
                return General;
            return shaped(op,
                          form_after(UnlessEqualRR, (2 * (opcode - OP_EQ) + op.a) * SHAPE_COUNT));
        case OP_TEST:
            return op.c > 1 ? General : form_after(UnlessTrue, op.c);
        case OP_CALL:
            return op.b == 0 ? CallOpen : Call;
        case OP_TAILCALL:
            return op.b == 0 ? General : TailCall;
        case OP_RETURN:
            return decode_return(op);
        case OP_FORLOOP:
            return with_jump(op, vm_operand_sbx(word), ForLoop);
        default:
            return General;
        }
    }

    const vqProto& proto_;
    std::vector<vqOp> ops_;
    const bool may_open_upvalues_ = std::ranges::any_of(
        proto_.functions, [](const vqProto* nested) { return nested->upvalue_count > 0; });
};

} // namespace

std::vector<vqOp> vm_decode(const vqProto& proto) { return Decoder(proto).decode_all(); }
