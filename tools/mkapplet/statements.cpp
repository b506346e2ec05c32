#include <algorithm>

#include "base/scope.h"
#include "generator.h"
#include "vm/types.h"

namespace mkapplet {

using Kind = vqStatement::Kind;

void vqGenerator::statements(const vqBlock& block) {
    for (const vqStatement& each : block) {
        line_ = each.line;
        statement(each);
        free_register_ = local_count();
    }
}

void vqGenerator::scoped(const vqBlock& block) {
    const Scope scope = open_scope();
    const vqOverride inside(outermost_, outermost_.value_or(scope));
    statements(block);
    close_captured(scope);
    drop_locals(scope);
}

void vqGenerator::statement(const vqStatement& statement) {
    switch (statement.kind) {
    case Kind::Call:
        return call(statement.values[0], 0);
    case Kind::Assign:
        return assignment(statement);
    case Kind::Local:
        push_adjusted(statement.values, std::ssize(statement.names));
        for (const std::string& name : statement.names)
            declare_local(name);
        return;
    case Kind::LocalFunction:
        reserve();
        declare_local(statement.names[0]);
        return evaluate(statement.values[0], local_count() - 1);
    case Kind::If:
        return if_statement(statement);
    case Kind::While:
    case Kind::Repeat:
    case Kind::For:
    case Kind::ForIn:
        return loop(statement);
    case Kind::Do:
        return scoped(statement.body);
    case Kind::Break:
        return innermost_loop().breaks.push_back(emit_jump());
    case Kind::Continue:
        return innermost_loop().continues.push_back(emit_jump());
    case Kind::Return:
        return return_statement(statement);
    case Kind::Label:
        return label(statement.names[0]);
    case Kind::Goto:
    case Kind::Gosub:
        return jump_to_label(statement);
    case Kind::EndSub:
        return emit(OP_RETURN, 0, 0, VM_RETURN_GOSUB);
    }
}

void vqGenerator::assignment(const vqStatement& statement) {
    const bool single = statement.targets.size() == 1 && statement.values.size() == 1;

    // Among several targets, a field's table and key are copied, as another target may change them.
    std::vector<Place> places;
    for (const vqExpression& target : statement.targets) {
        if (target.kind == vqExpression::Kind::Name)
            places.push_back({resolve(target.text)});
        else if (single)
            places.push_back({{}, in_register(target.operands[0]), operand(target.operands[1])});
        else
            places.push_back({{}, push(target.operands[0]), push(target.operands[1])});
    }

    if (!single) {
        push_adjusted(statement.values, std::ssize(places));
        for (; !places.empty(); places.pop_back())
            store(places.back(), --free_register_);
    } else if (!places[0].variable) {
        store(places[0], operand(statement.values[0]));
    } else if (places[0].variable->kind == Variable::Local) {
        evaluate(statement.values[0], places[0].variable->index);
    } else {
        store(places[0], in_register(statement.values[0]));
    }
}

void vqGenerator::store(const Place& place, int value) {
    if (!place.variable)
        emit(OP_SETTABLE, place.table, place.key, value);
    else if (place.variable->kind == Variable::Local)
        emit(OP_MOVE, place.variable->index, value);
    else if (place.variable->kind == Variable::Upvalue)
        emit(OP_SETUPVAL, value, place.variable->index);
    else
        emit(vm_encode_abx(OP_SETGLOBAL, value, place.variable->index));
}

void vqGenerator::if_statement(const vqStatement& statement) {
    Jumps skips;
    branch(statement.values[0], false, skips);
    scoped(statement.body);
    if (!statement.otherwise.empty()) {
        const int done = emit_jump();
        aim(std::exchange(skips, {done}), here());
        scoped(statement.otherwise);
    }
    aim(skips, here());
}

// Every round has its own locals, as far as closures can tell.
void vqGenerator::loop(const vqStatement& statement) {
    const Scope scope = open_scope();
    const vqOverride inside(outermost_, outermost_.value_or(scope));
    loops_.emplace_back();
    if (statement.kind == Kind::While)
        while_loop(statement, scope);
    else if (statement.kind == Kind::Repeat)
        repeat_loop(statement, scope);
    else if (statement.kind == Kind::For)
        counting_loop(statement, scope);
    else
        iterating_loop(statement, scope);
    aim(loops_.back().breaks, here());
    loops_.pop_back();
    close_captured(scope);
    drop_locals(scope);
}

void vqGenerator::loop_body(const vqBlock& body, Scope scope) {
    const vqOverride line(line_, line_);
    statements(body);
    aim(loops_.back().continues, here());
    close_captured(scope);
}

void vqGenerator::while_loop(const vqStatement& statement, Scope scope) {
    const int top = here();
    branch(statement.values[0], false, loops_.back().breaks);
    loop_body(statement.body, scope);
    aim({emit_jump()}, top);
}

void vqGenerator::repeat_loop(const vqStatement& statement, Scope scope) {
    const int top = here();
    loop_body(statement.body, scope);
    Jumps again;
    if (statement.values.empty())
        again.push_back(emit_jump());
    else
        branch(statement.values[0], false, again);
    aim(again, top);
}

void vqGenerator::counting_loop(const vqStatement& statement, Scope scope) {
    const int counter = scope.first_register;
    for (const vqExpression& value : statement.values)
        push(value);
    emit(OP_SUB, counter, counter, counter + 2);
    const int entry = emit_jump();
    for (const std::string& name : {statement.names[0], {"(for limit)"}, {"(for step)"}})
        declare_local(name);
    loop_body(statement.body, scope);
    aim({entry}, here());
    emit_loop_jump(OP_FORLOOP, counter, emit(0), entry + 1);
}

void vqGenerator::iterating_loop(const vqStatement& statement, Scope scope) {
    constexpr int CALL_REGISTERS = 3; // where TFORLOOP copies the iterator and its arguments
    const int iterator = scope.first_register;
    const int name_count = std::ssize(statement.names);
    push_adjusted(statement.values, 2 + name_count);
    free_register_ = reserve(CALL_REGISTERS);
    const int entry = emit(0);
    declare_local("(for iterator)");
    declare_local("(for state)");
    for (const std::string& name : statement.names)
        declare_local(name);
    loop_body(statement.body, scope);
    emit_loop_jump(OP_TFORPREP, iterator, entry, here());
    emit(OP_TFORLOOP, iterator, 0, name_count - 1);
    aim({emit_jump()}, entry + 1);
}

// Fills in the instruction at `place`.
void vqGenerator::emit_loop_jump(vqOpcode opcode, int first_register, int place, int target) {
    if (std::abs(target - place - 1) > VM_SBX_BIAS)
        fail("the loop is too long");
    function_.code[place] = vm_encode_asbx(opcode, first_register, target - place - 1);
}

vqGenerator::Loop& vqGenerator::innermost_loop() {
    if (loops_.empty())
        fail("Break and Continue need a loop");
    return loops_.back();
}

void vqGenerator::return_statement(const vqStatement& statement) {
    const std::vector<vqExpression>& values = statement.values;
    const int first = free_register_;
    if (values.empty()) {
        emit(OP_RETURN, 0, 1);
    } else if (values.size() > 1) {
        emit(OP_RETURN, first, push_all(values) + 1);
    } else if (values[0].is_call()) {
        call(values[0], VM_MULTRET, OP_TAILCALL);
        emit(OP_RETURN, first, 0);
    } else {
        emit(OP_RETURN, in_register(values[0]), 2);
    }
}

// A subroutine runs in its caller's frame, so it keeps clear of all locals of the code before it.
void vqGenerator::label(const std::string& name) {
    if (outermost_)
        fail("a label must stand at the outermost level of its function");
    if (!function_.labels.emplace(name, here()).second)
        fail("the label " + name + " exists already");
    while (local_count() < most_locals_) {
        reserve();
        declare_local("(caller's)");
    }
}

void vqGenerator::jump_to_label(const vqStatement& statement) {
    const bool returns = statement.kind == Kind::Gosub;
    if (!returns && outermost_ && local_count() > outermost_->first_register)
        emit(OP_CLOSE, outermost_->first_register);
    label_jumps_.emplace_back(emit_jump(returns ? VM_JUMP_GOSUB : VM_JUMP_PLAIN),
                              statement.names[0]);
}

void vqGenerator::resolve_labels() {
    for (const auto& [place, name] : label_jumps_) {
        line_ = function_.lines[place];
        if (!function_.labels.contains(name))
            fail("this function has no label " + name);
        aim({place}, function_.labels[name]);
    }
}

} // namespace mkapplet
