#include "vm/core/operators.h"

#include "base/memory.h"
#include "base/text.h"
#include "vm/core/number_text.h"
#include "vm/core/string_table.h"
#include "vm/vm.h"

#include <algorithm>

namespace {

constexpr uint64_t MAX_CONCAT_LENGTH = UINT32_MAX - 2;

bool has_text(vqValue value) { return value.is_string() || value.is_number() || value.is_nil(); }

[[noreturn]] void raise_incomparable(vqState* L, vqValue left, vqValue right) {
    const bool number_and_string =
        (left.is_number() && right.is_string()) || (left.is_string() && right.is_number());
    vm_raise_error(L, number_and_string ? ERR_COMPARE_NUMBER_STRING : ERR_WRONG_OPERATOR);
}

std::strong_ordering compare_strings(std::string_view left, std::string_view right,
                                     vqCase letter_case) {
    if (letter_case == vqCase::Respect)
        return left <=> right;
    return std::lexicographical_compare_three_way(
        left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
            return static_cast<uint8_t>(char_lower(a)) <=> static_cast<uint8_t>(char_lower(b));
        });
}

// The order of numbers, strings and nil. None for two values of any other one type.
std::optional<std::partial_ordering> plain_order(vqState* L, vqValue left, vqValue right,
                                                 vqCase letter_case) {
    if (left.is_string() && right.is_string())
        return compare_strings(left.as_string()->text(), right.as_string()->text(), letter_case);
    if ((left.is_nil() && right.is_string()) || (left.is_string() && right.is_nil()))
        return std::partial_ordering::unordered;
    if ((left.is_number() || left.is_nil()) && (right.is_number() || right.is_nil()))
        return *vm_tonumber_value(left) <=> *vm_tonumber_value(right);
    if (left.type() != right.type())
        raise_incomparable(L, left, right);
    return std::nullopt;
}

template <typename T>
T or_wrong_operator(vqState* L, std::optional<T> result) {
    if (!result)
        vm_raise_error(L, ERR_WRONG_OPERATOR);
    return *result;
}

vqValue apply_metamethod(vqState* L, vqValue left, vqValue right, vqMetaEvent event) {
    return or_wrong_operator(L, vm_call_binary_metamethod(L, left, right, event));
}

} // namespace

std::optional<double> vm_tonumber_value(vqValue value) {
    if (value.is_number())
        return value.as_number();
    if (value.is_nil())
        return 0;
    return value.is_string() ? vm_str_to_number(value.as_string()->text()) : std::nullopt;
}

bool vm_tostring_value(vqState* L, vqValue& slot) {
    if (slot.is_number() || slot.is_nil())
        slot = vqValue(vm_join_texts(L, {&slot, 1}));
    return slot.is_string();
}

bool vm_equal_values(vqState* L, vqValue left, vqValue right) {
    if (const std::optional<bool> verdict = vm_equal_at_once(left, right))
        return *verdict;
    if (left.type() != right.type())
        raise_incomparable(L, left, right);
    return vm_call_order_metamethod(L, left, right, vqMetaEvent::Eq).value_or(false);
}

bool vm_less_than_values(vqState* L, vqValue left, vqValue right, vqCase letter_case) {
    if (const auto order = plain_order(L, left, right, letter_case))
        return *order < 0;
    return or_wrong_operator(L, vm_call_order_metamethod(L, left, right, vqMetaEvent::Lt));
}

bool vm_less_equal_values(vqState* L, vqValue left, vqValue right) {
    if (const auto order = plain_order(L, left, right, vqCase::Respect))
        return *order <= 0;
    if (const auto verdict = vm_call_order_metamethod(L, left, right, vqMetaEvent::Le))
        return *verdict;
    return !or_wrong_operator(L, vm_call_order_metamethod(L, right, left, vqMetaEvent::Lt));
}

vqValue vm_arith(vqState* L, vqOpcode op, vqValue left, vqValue right) {
    const std::optional<double> left_number = vm_tonumber_value(left);
    const std::optional<double> right_number = vm_tonumber_value(right);
    if (!left_number || !right_number) {
        const int event = static_cast<int>(vqMetaEvent::Add) + (op - OP_ADD);
        return apply_metamethod(L, left, right, static_cast<vqMetaEvent>(event));
    }
    if (vm_divides_by_zero(op, *right_number))
        vm_raise_error(L, ERR_DIVISION_BY_ZERO);
    return vqValue::number(vm_compute(op, *left_number, *right_number));
}

vqValue vm_negate(vqState* L, vqValue operand) {
    if (const std::optional<double> number = vm_tonumber_value(operand))
        return vqValue::number(-*number);
    return apply_metamethod(L, operand, vqValue::nil(), vqMetaEvent::Unm);
}

vqValue vm_complement(vqState* L, vqValue operand) {
    if (const std::optional<double> number = vm_tonumber_value(operand))
        return vqValue::number(~vm_operand_word(*number));
    return apply_metamethod(L, operand, vqValue::nil(), vqMetaEvent::Not);
}

namespace {

// Makes room in the buffer for all of `values`, keeping the text written so far. False when a value
// has no text.
[[gnu::noinline]] bool make_room(vqState* L, std::span<const vqValue> values) {
    uint64_t room = 0;
    for (vqValue value : values) {
        if (!has_text(value))
            return false;
        room += value.is_string() ? value.as_string()->length : VM_MAX_NUMBER_TEXT;
    }
    std::string& buffer = L->global_state->concat_buf;
    if (room > buffer.size()) {
        if (room > MAX_CONCAT_LENGTH)
            vm_raise_error(L, ERR_INTERNAL_LIMIT);
        if (!mem_fits(room))
            throw std::bad_alloc();
        buffer.resize(room);
    }
    return true;
}

} // namespace

vqString* vm_join_texts(vqState* L, std::span<const vqValue> values) {
    std::string& buffer = L->global_state->concat_buf;
    char* end = buffer.data();
    const char* limit = end + buffer.size();
    for (vqValue value : values) {
        // Each piece is given room as it comes; only one that does not fit asks about them all.
        const size_t room = value.is_string() ? value.as_string()->length : VM_MAX_NUMBER_TEXT;
        if (room > static_cast<size_t>(limit - end)) [[unlikely]] {
            const size_t written = end - buffer.data();
            if (!make_room(L, values))
                return nullptr;
            end = buffer.data() + written;
            limit = buffer.data() + buffer.size();
        }
        if (value.is_string())
            end = mem_move(end, value.as_string()->bytes(), value.as_string()->length);
        else if (value.is_number())
            end = vm_write_number(end, value.as_number());
        else if (!value.is_nil())
            return nullptr;
    }
    return vm_new_lstring(L, {buffer.data(), end});
}

// From the right: each turn joins a run of texts, or lets a metamethod join two values.
void vm_concat_values(vqState* L, vqValue* first, int count) {
    const ptrdiff_t offset = L->offset_of(first);
    while (count > 1) {
        const std::span values(L->slot_at(offset), count);
        int run = 0;
        while (run < count && has_text(values[count - 1 - run]))
            ++run;
        if (run >= 2) {
            values[count - run] = vqValue(vm_join_texts(L, values.last(run)));
            count -= run - 1;
            continue;
        }

        vqValue& left = values[count - 2];
        vqValue& right = values[count - 1];
        vm_tostring_value(L, left);
        vm_tostring_value(L, right);
        const auto joined = vm_call_binary_metamethod(L, left, right, vqMetaEvent::Concat);
        if (!joined)
            vm_raise_error(L, ERR_CONCAT_TYPES);
        --count;
        L->slot_at(offset)[count - 1] = *joined;
    }
}
