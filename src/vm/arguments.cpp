#include "vm/arguments.h"

#include "base/numbers.h"
#include "vm/core/indices.h"
#include "vm/core/operators.h"
#include "vm/vm.h"

namespace {

std::optional<double> number_at(vqState* L, int position) {
    const vqValue* slot = vm_slot_at(L, position);
    return slot != nullptr ? vm_tonumber_value(*slot) : std::nullopt;
}

bool is_missing(vqState* L, int position) { return vm_slot_at(L, position) == nullptr; }

[[noreturn]] void reject(vqState* L, vqError error, int position) {
    vm_raise_error(L, error_with_arg(error, position));
}

} // namespace

double vm_convert_to_number(vqState* L, int position) {
    if (const std::optional<double> number = number_at(L, position))
        return *number;
    reject(L, ERR_NUMBER_EXPECTED, position);
}

std::string_view vm_convert_to_string(vqState* L, int position) {
    if (const std::optional<std::string_view> text = vm_to_string(L, position))
        return *text;
    reject(L, ERR_STRING_EXPECTED, position);
}

void vm_check_table(vqState* L, int position) {
    if (!vm_value_at(L, position).is_table())
        reject(L, ERR_TABLE_EXPECTED, position);
}

void vm_check_function(vqState* L, int position) {
    if (!vm_value_at(L, position).is_function())
        reject(L, ERR_FUNCTION_EXPECTED, position);
}

double vm_opt_number(vqState* L, int position, double fallback) {
    return is_missing(L, position) ? fallback : vm_check_number(L, position);
}

int32_t vm_opt_int(vqState* L, int position, int32_t fallback) {
    return is_missing(L, position) ? fallback : vm_check_int(L, position);
}

std::string_view vm_opt_string(vqState* L, int position, std::string_view fallback) {
    return is_missing(L, position) ? fallback : vm_check_string(L, position);
}

double vm_check_number_named(vqState* L, int position, std::string_view field) {
    if (const std::optional<double> number = number_at(L, position))
        return *number;
    vm_raise_error(L, error_with_text(ERR_FIELD_NUMBER_EXPECTED, field));
}

int32_t vm_check_int_named(vqState* L, int position, std::string_view field) {
    return static_cast<int32_t>(to_word(vm_check_number_named(L, position, field)));
}

std::string_view vm_check_string_named(vqState* L, int position, std::string_view field) {
    if (const std::optional<std::string_view> text = vm_to_string(L, position))
        return *text;
    vm_raise_error(L, error_with_text(ERR_FIELD_STRING_EXPECTED, field));
}

vqResult<double> vm_get_number_code(vqState* L, int position) {
    if (const std::optional<double> number = number_at(L, position))
        return *number;
    return ERR_CALLBACK_NUMBER_EXPECTED;
}

vqResult<std::string_view> vm_get_string_code(vqState* L, int position) {
    if (const std::optional<std::string_view> text = vm_to_string(L, position))
        return *text;
    return ERR_CALLBACK_STRING_EXPECTED;
}
