// What the script's operators mean.
//
// The language is lenient where a BASIC is: nil counts as 0 beside numbers and as the empty string
// beside strings, a numeric string computes like its number, and 0 and "" are false. The integer
// operators work on 32 bits taken from the doubles. Whatever takes a state may raise or call a
// metamethod.
#pragma once

#include "base/numbers.h"
#include "vm/core/metamethods.h"

#include <cmath>
#include <optional>

// Conversions

std::optional<double> vm_tonumber_value(vqValue value);

// Turns nil or a number into its text, in place. False for what has no text.
bool vm_tostring_value(vqState* L, vqValue& slot);

// 0, or a string that begins with a NUL as the empty one does.
inline bool vm_equals_nil(vqValue value) {
    return value.is_zero() || value.is_nil() ||
           (value.is_string() && value.as_string()->bytes()[0] == '\0');
}

inline bool vm_is_true(vqValue value) { return !vm_equals_nil(value) && !value.is_false(); }

// Comparing

// The verdict, unless it takes a metamethod or is an error.
[[gnu::always_inline]] inline std::optional<bool> vm_equal_at_once(vqValue left, vqValue right) {
    if (left.is_number() && right.is_number())
        return left.as_number() == right.as_number();
    if (left.is_identical(right))
        return true;
    if (right.is_nil() || left.is_nil())
        return vm_equals_nil(right.is_nil() ? left : right);
    if (left.is_string() && right.is_string())
        return false;
    return std::nullopt;
}

bool vm_equal_values(vqState* L, vqValue left, vqValue right);
bool vm_less_than_values(vqState* L, vqValue left, vqValue right, vqCase letter_case);
bool vm_less_equal_values(vqState* L, vqValue left, vqValue right);

// Arithmetic, named by the opcodes from OP_ADD to OP_POW

constexpr bool vm_is_integer_operator(vqOpcode op) { return op >= OP_DIVINT && op <= OP_XOR; }

[[gnu::always_inline]] inline bool vm_divides_by_zero(vqOpcode op, double right) {
    if (op == OP_DIVINT || op == OP_MOD)
        return to_int32(right) == 0;
    return op == OP_DIV && right == 0;
}

// The integer part modulo 2 ^ 32.
inline uint32_t vm_operand_word(double number) { return static_cast<uint32_t>(to_int64(number)); }

// For operands that do not divide by zero.
[[gnu::always_inline]] inline double vm_compute(vqOpcode op, double left, double right) {
    constexpr int SHIFT_MASK = 31;
    switch (op) {
    case OP_ADD:
        return left + right;
    case OP_SUB:
        return left - right;
    case OP_MUL:
        return left * right;
    case OP_DIV:
        return left / right;
    case OP_DIVINT: // the processor would trap on the lowest number divided by -1
        return to_int32(right) == -1 ? -to_int32(left) : to_int32(left) / to_int32(right);
    case OP_MOD:
        return to_int32(right) == -1 ? 0 : to_int32(left) % to_int32(right);
    case OP_LSH:
        return vm_operand_word(left) << (to_int32(right) & SHIFT_MASK);
    case OP_RSH:
        return vm_operand_word(left) >> (to_int32(right) & SHIFT_MASK);
    case OP_OR:
        return vm_operand_word(left) | vm_operand_word(right);
    case OP_AND:
        return vm_operand_word(left) & vm_operand_word(right);
    case OP_XOR:
        return vm_operand_word(left) ^ vm_operand_word(right);
    default:
        return std::pow(left, right);
    }
}

vqValue vm_arith(vqState* L, vqOpcode op, vqValue left, vqValue right);
vqValue vm_negate(vqState* L, vqValue operand);
vqValue vm_complement(vqState* L, vqValue operand);

// Concatenation

// The text of all the values, or null when one of them has none. Runs no script.
vqString* vm_join_texts(vqState* L, std::span<const vqValue> values);

// Concatenates the `count` slots from `first` on into the first, and spoils the others.
void vm_concat_values(vqState* L, vqValue* first, int count);
