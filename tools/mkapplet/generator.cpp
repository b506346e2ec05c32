#include "generator.h"

#include <algorithm>

#include "sources.h"

namespace mkapplet {

namespace {

// 0 and -0 are different constants, and NaN is the same as itself.
bool same_literal(const vqLiteral& a, const vqLiteral& b) {
    if (!std::holds_alternative<double>(a) || !std::holds_alternative<double>(b))
        return a == b;
    return std::bit_cast<uint64_t>(get<double>(a)) == std::bit_cast<uint64_t>(get<double>(b));
}

} // namespace

vqFunctionCode vqGenerator::compile(const vqFunctionSyntax& main) {
    return vqGenerator(main, nullptr).function_;
}

vqGenerator::vqGenerator(const vqFunctionSyntax& syntax, vqGenerator* parent)
    : parent_(parent), line_(std::max(syntax.line, 1)) {
    function_.line_defined = syntax.line;
    function_.parameter_count = std::ssize(syntax.parameters);
    function_.takes_rest = syntax.takes_rest;

    const Scope scope = open_scope();
    reserve(function_.parameter_count + syntax.takes_rest);
    for (const std::string& parameter : syntax.parameters)
        declare_local(parameter);
    if (syntax.takes_rest)
        declare_local("arg");
    statements(syntax.body);
    emit(OP_RETURN, 0, 1);
    drop_locals(scope);
    resolve_labels();
}

void vqGenerator::fail(const std::string& message) const { throw vqCompileError(line_, message); }

int vqGenerator::emit(vqInstruction instruction) {
    function_.code.push_back(instruction);
    function_.lines.push_back(line_);
    return here() - 1;
}

void vqGenerator::emit(vqOpcode opcode, int a, int b, int c) {
    emit(vm_encode_abc(opcode, a, b, c));
}

int vqGenerator::emit_jump(int kind) { return emit(vm_encode_jump(0, kind)); }

void vqGenerator::aim(const Jumps& jumps, int target) {
    for (const int place : jumps) {
        vqInstruction& jump = function_.code[place];
        jump = vm_encode_jump(target - place - 1, vm_jump_kind(jump));
    }
}

// Gives the first of the registers.
int vqGenerator::reserve(int count) {
    free_register_ += count;
    if (free_register_ > VM_MAX_REGISTERS)
        fail("the function needs too many registers");
    function_.register_count = std::max(function_.register_count, free_register_);
    return free_register_ - count;
}

int vqGenerator::constant(const vqLiteral& literal) {
    auto& constants = function_.constants;
    const auto known = std::ranges::find_if(
        constants, [&](const vqLiteral& other) { return same_literal(literal, other); });
    const int index = known - constants.begin();
    if (index > VM_MAX_BX)
        fail("the function has too many constants");
    if (known == constants.end())
        constants.push_back(literal);
    return index;
}

// Names the lowest register that is reserved and no local yet.
void vqGenerator::declare_local(const std::string& name) {
    live_locals_.push_back(std::ssize(function_.locals));
    function_.locals.push_back({name, here()});
    most_locals_ = std::max(most_locals_, local_count());
}

vqGenerator::Scope vqGenerator::open_scope() const { return {local_count(), capture_count_}; }

// Gives the closures made so far their own copies of the scope's locals.
void vqGenerator::close_captured(Scope scope) {
    if (capture_count_ != scope.capture_count && scope.first_register < function_.register_count)
        emit(OP_CLOSE, scope.first_register);
}

void vqGenerator::drop_locals(Scope scope) {
    for (; local_count() > scope.first_register; live_locals_.pop_back())
        function_.locals[live_locals_.back()].first_inactive = here();
    free_register_ = local_count();
}

vqGenerator::Variable vqGenerator::resolve(const std::string& name) {
    const std::optional<Variable> variable = find_lexical(name);
    return variable ? *variable : Variable{Variable::Global, constant(name)};
}

std::optional<vqGenerator::Variable> vqGenerator::find_lexical(const std::string& name) {
    for (int index = local_count() - 1; index >= 0; --index) {
        if (function_.locals[live_locals_[index]].name == name)
            return Variable{Variable::Local, index};
    }
    auto& names = function_.upvalue_names;
    const int index = std::ranges::find(names, name) - names.begin();
    if (index == std::ssize(names)) {
        const auto outer = parent_ ? parent_->find_lexical(name) : std::nullopt;
        if (!outer)
            return std::nullopt;
        if (index == UINT8_MAX)
            fail("the function uses too many outer locals");
        parent_->capture_count_ += outer->kind == Variable::Local;
        names.push_back(name);
        upvalues_.push_back(*outer);
    }
    return Variable{Variable::Upvalue, index};
}

} // namespace mkapplet
