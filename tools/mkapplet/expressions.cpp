#include <algorithm>

#include "base/scope.h"
#include "generator.h"
#include "vm/types.h"

namespace mkapplet {

namespace {

using Kind = vqExpression::Kind;

vqLiteral literal_of(const vqExpression& expression) {
    if (expression.is_number())
        return expression.number;
    return expression.kind == Kind::String ? expression.text : vqLiteral{};
}

// NEWTABLE's operand for an array of at least `count` slots: three bits and a shift.
int encode_array_size(int count) {
    int shift = 0;
    for (; count >= 8; ++shift)
        count = (count + 1) / 2;
    return shift * 8 + count;
}

// An operand that counts values: one more than their number, or 0 for "up to the top".
int encode_count(int count) { return count == VM_MULTRET ? 0 : count + 1; }

} // namespace

// Into a fresh register, which is returned.
int vqGenerator::push(const vqExpression& expression) {
    const vqOverride line(line_, expression.line);
    const int target = free_register_;
    switch (expression.kind) {
    case Kind::Call:
    case Kind::MethodCall:
        call(expression, 1);
        break;
    case Kind::FirstValue:
        call(expression.operands[0], 1);
        break;
    case Kind::Table:
        push_table(expression);
        break;
    case Kind::And:
    case Kind::Or:
        push_decider(expression);
        break;
    default:
        evaluate(expression, target);
        reserve();
    }
    return target;
}

// Leaves exactly `count` values.
void vqGenerator::push_adjusted(std::span<const vqExpression> values, int count) {
    const int end = free_register_ + count;
    for (const vqExpression& value : values) {
        if (&value == &values.back() && value.is_call())
            call(value, std::max(end - free_register_, 0));
        else
            push(value);
    }
    if (free_register_ < end)
        emit(OP_LOADNIL, reserve(end - free_register_), end - 1);
    free_register_ = end;
}

// Gives their number, or VM_MULTRET when a call at the end leaves that open.
int vqGenerator::push_all(std::span<const vqExpression> values) {
    for (const vqExpression& value : values) {
        if (&value == &values.back() && value.is_call()) {
            call(value, VM_MULTRET);
            return VM_MULTRET;
        }
        push(value);
    }
    return std::ssize(values);
}

// A local's own register, or a fresh one.
int vqGenerator::in_register(const vqExpression& expression) {
    if (expression.kind == Kind::Name) {
        if (const Variable variable = resolve(expression.text); variable.kind == Variable::Local)
            return variable.index;
    }
    return push(expression);
}

// A register or, where the operand can reach it, a constant.
int vqGenerator::operand(const vqExpression& expression) {
    if (expression.is_literal()) {
        const int encoded = vm_constant_operand(constant(literal_of(expression)));
        if (encoded <= VM_MAX_OPERAND)
            return encoded;
    }
    return in_register(expression);
}

// `target` is written only after every operand was read, so it may be one of them.
void vqGenerator::evaluate(const vqExpression& expression, int target) {
    const vqOverride line(line_, expression.line);
    const vqOverride temporaries(free_register_, free_register_);
    const std::vector<vqExpression>& operands = expression.operands;
    switch (expression.kind) {
    case Kind::Nil:
        return emit(OP_LOADNIL, target, target);
    case Kind::Truth:
        return emit(OP_LOADBOOL, target, expression.number != 0);
    case Kind::Number:
    case Kind::String:
        emit(vm_encode_abx(OP_LOADK, target, constant(literal_of(expression))));
        return;
    case Kind::Name:
        return load_variable(resolve(expression.text), target);
    case Kind::Index: {
        const int table = in_register(operands[0]);
        return emit(OP_GETTABLE, target, table, operand(operands[1]));
    }
    case Kind::Function:
        return load_closure(*expression.function, target);
    case Kind::Unary:
        return emit(expression.opcode, target, in_register(operands[0]));
    case Kind::Binary: {
        const int left = operand(operands[0]);
        return emit(expression.opcode, target, left, operand(operands[1]));
    }
    case Kind::Comparison:
        return load_truth(expression, target);
    case Kind::Join: {
        const int first = free_register_;
        for (const vqExpression& piece : operands)
            push(piece);
        return emit(OP_CONCAT, target, first, free_register_ - 1);
    }
    default:
        return emit(OP_MOVE, target, push(expression));
    }
}

// Jumps when the condition's truth is `truth`, and falls through otherwise.
void vqGenerator::branch(const vqExpression& condition, bool truth, Jumps& jumps) {
    const vqOverride line(line_, condition.line);
    const vqOverride temporaries(free_register_, free_register_);
    const std::vector<vqExpression>& operands = condition.operands;
    if (condition.kind == Kind::Unary && condition.opcode == OP_NOT)
        return branch(operands[0], !truth, jumps);

    if (condition.kind == Kind::And || condition.kind == Kind::Or) {
        const bool deciding = condition.kind == Kind::Or;
        Jumps decided;
        branch(operands[0], deciding, deciding == truth ? jumps : decided);
        branch(operands[1], truth, jumps);
        return aim(decided, here());
    }

    if (condition.kind == Kind::Comparison) {
        int left = operand(operands[0]);
        int right = operand(operands[1]);
        if (condition.swapped)
            std::swap(left, right);
        emit(condition.opcode, truth, left, right);
        // The verifier takes the truth in field A for a register.
        function_.register_count = std::max(function_.register_count, 2);
    } else {
        const int value = in_register(condition);
        emit(OP_TEST, value, value, truth);
    }
    jumps.push_back(emit_jump());
}

// The results go into fresh registers.
void vqGenerator::call(const vqExpression& expression, int result_count, vqOpcode opcode) {
    const vqOverride line(line_, expression.line);
    const int base = free_register_;
    const bool is_method = expression.kind == Kind::MethodCall;
    if (is_method) {
        const int object = in_register(expression.operands[0]);
        reserve(base + 2 - free_register_);
        emit(OP_SELF, base, object, operand(expression.operands[1]));
        free_register_ = base + 2;
    } else {
        push(expression.operands[0]);
    }
    const int count = push_all(std::span(expression.operands).subspan(is_method ? 2 : 1));
    emit(opcode, base, encode_count(count == VM_MULTRET ? count : count + is_method),
         encode_count(result_count));
    free_register_ = base;
    reserve(std::max(result_count, 0));
}

void vqGenerator::push_table(const vqExpression& table) {
    const std::vector<vqExpression>& entries = table.operands;
    const unsigned fields = std::ranges::count(entries, Kind::Field, &vqExpression::kind);
    const int target = reserve();
    // Room for a field more than it gives: a table that its last field fills is rehashed at once.
    emit(OP_NEWTABLE, target, encode_array_size(entries.size() - fields), std::bit_width(fields));

    int items = 0;
    const auto store_items = [&](vqOpcode opcode, int last_item) {
        emit(vm_encode_abx(opcode, target, last_item));
        free_register_ = target + 1;
    };
    for (const vqExpression& entry : entries) {
        if (entry.kind == Kind::Field) {
            const vqOverride temporaries(free_register_, free_register_);
            const int key = operand(entry.operands[0]);
            emit(OP_SETTABLE, target, key, operand(entry.operands[1]));
        } else if (&entry == &entries.back() && entry.is_call()) {
            call(entry, VM_MULTRET);
            return store_items(OP_SETLISTO, items);
        } else {
            push(entry);
            if (++items % VM_LIST_BATCH == 0)
                store_items(OP_SETLIST, items - 1);
        }
    }
    if (items % VM_LIST_BATCH != 0)
        store_items(OP_SETLIST, items - 1);
}

// The operand of an And or an Or that decides it.
void vqGenerator::push_decider(const vqExpression& logical) {
    const int target = push(logical.operands[0]);
    emit(OP_TEST, target, target, logical.kind == Kind::Or);
    const int decided = emit_jump();
    free_register_ = target;
    push(logical.operands[1]);
    aim({decided}, here());
}

void vqGenerator::load_variable(Variable variable, int target) {
    if (variable.kind == Variable::Global)
        emit(vm_encode_abx(OP_GETGLOBAL, target, variable.index));
    else
        emit(variable.kind == Variable::Local ? OP_MOVE : OP_GETUPVAL, target, variable.index);
}

void vqGenerator::load_truth(const vqExpression& comparison, int target) {
    Jumps holds;
    branch(comparison, true, holds);
    emit(OP_LOADBOOL, target, false, true);
    aim(holds, here());
    emit(OP_LOADBOOL, target, true);
}

void vqGenerator::load_closure(const vqFunctionSyntax& syntax, int target) {
    vqGenerator nested(syntax, this);
    emit(vm_encode_abx(OP_CLOSURE, target, function_.functions.size()));
    function_.functions.push_back(std::move(nested.function_));
    for (const Variable upvalue : nested.upvalues_)
        load_variable(upvalue, target);
}

} // namespace mkapplet
