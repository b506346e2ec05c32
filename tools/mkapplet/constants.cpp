#include "constants.h"

#include <algorithm>

#include "app/libraries.h"
#include "generator.h"
#include "sources.h"
#include "vm/vm.h"

namespace mkapplet {

namespace {

using Kind = vqExpression::Kind;

// A machine with the player's libraries in it and nothing started.
vqState* machine() {
    static const std::unique_ptr<vqState, decltype(&vm_close)> state = [] {
        vqState* L = vm_open();
        if (!L || app_open_libraries(L) != VQ_OK)
            throw std::runtime_error("cannot open the player's libraries");
        return std::unique_ptr<vqState, decltype(&vm_close)>(L, vm_close);
    }();
    return state.get();
}

vqExpression literal_of(const vqConstantValue& value) {
    if (value.text)
        return {.kind = Kind::String, .text = std::string(*value.text)};
    return {.kind = Kind::Number, .number = value.number};
}

bool is_constant(const vqExpression& expression) {
    return expression.kind != Kind::Name && expression.kind != Kind::Function &&
           std::ranges::all_of(expression.operands, is_constant);
}

// The machine does the arithmetic, so that it is the same as at run time.
vqExpression run(const vqExpression& expression) {
    vqState* L = machine();
    const vqFunctionSyntax function{
        .body = {{vqStatement::Kind::Return, expression.line, {}, {}, {expression}}}};
    vm_set_top(L, 0);
    if (vm_load(L, write_chunk(vqGenerator::compile(function), std::endian::native)) != VQ_OK ||
        vm_pcall(L, 0, 1) != VQ_OK)
        throw vqCompileError(expression.line, "the value cannot be worked out");
    vqExpression result = vm_type(L, 1) == VM_TYPE_STRING ? literal_of(*vm_to_string(L, 1))
                                                          : literal_of(vm_to_number(L, 1));
    result.line = expression.line;
    return result;
}

} // namespace

std::optional<vqExpression> player_constant(const std::string& name) {
    const std::optional<vqConstantValue> value = vm_find_constant(machine(), name);
    return value ? std::optional(literal_of(*value)) : std::nullopt;
}

vqExpression evaluate_constant(vqExpression expression) {
    if (!is_constant(expression))
        throw vqCompileError(expression.line, "expected a constant value");
    if (expression.kind != Kind::Table && expression.kind != Kind::Field)
        return expression.is_literal() ? expression : run(expression);
    for (vqExpression& operand : expression.operands)
        operand = evaluate_constant(std::move(operand));
    return expression;
}

} // namespace mkapplet
