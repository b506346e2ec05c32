/*
 * Turns the values a script passed into identifiers, numbers, file names and sizes. Most readers
 * look at the machine's type first, then let a vm_check_ function raise on what does not fit.
 * Percentages go through rt_get_number_or_percent, which the size reader calls once for each side.
 */
#include "runtime/arguments.h"

#include <cstdlib>

#include "base/numbers.h"
#include "base/text.h"

void rt_reject_arg_count(vqState* L, int count, int min) {
    vm_raise_error(L, count < min ? ERR_TOO_FEW_ARGUMENTS : ERR_TOO_MANY_ARGUMENTS);
}

bool rt_has_table_arg(vqState* L, int index) {
    if (vm_type(L, index) == VM_TYPE_NONE)
        return false;
    vm_check_table(L, index);
    return true;
}

std::optional<vqObjectId> rt_to_handle(vqState* L, int index) {
    if (vm_type(L, index) != VM_TYPE_LIGHT_USERDATA)
        return std::nullopt;
    // The pointer's own bits are the handle, and the number part stays 0.
    return vqObjectId{0, vqHandle{reinterpret_cast<uintptr_t>(vm_to_userdata(L, index))}};
}

vqObjectId rt_get_object_id_arg(vqState* L, int index) {
    // The handle is tried first, because the number check below is for everything else.
    if (const std::optional<vqObjectId> handle = rt_to_handle(L, index))
        return *handle;
    return {to_int32(vm_check_number(L, index))};
}

vqObjectId rt_get_new_id_arg(vqState* L, int index) {
    const std::optional<int32_t> number = rt_get_int_arg_nil(L, index);
    return number ? vqObjectId{*number} : object_id_automatic();
}

std::optional<int32_t> rt_get_int_arg_nil(vqState* L, int index) {
    if (vm_type(L, index) == VM_TYPE_NIL)
        return std::nullopt;
    return to_int32(vm_check_number(L, index));
}

std::string rt_get_filename_arg(vqState* L, int index, vqLinkKind kind) {
    // A script's string can hold NUL bytes; the name ends before the first.
    return rt_resolve_linked_file(text_until_nul(vm_check_string(L, index)), kind);
}

vqAmount rt_get_number_or_percent(vqState* L, int index, double base, vqPercentRange range) {
    const vqType type = vm_type(L, index);
    if (type == VM_TYPE_NUMBER || type == VM_TYPE_NIL)
        return {vm_to_number(L, index)};

    // Recorded before any of the raises below, so that their message can name the argument.
    rt_set_error_arg(index);
    if (type != VM_TYPE_STRING)
        vm_raise_error(L, ERR_STRING_OR_NUMBER_EXPECTED);

    const char* text = vm_to_string(L, index)->data();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at the start when it found no number at all.
    if (end == text)
        vm_raise_error(L, ERR_PERCENT_FORMAT);
    // Just the character right after the number counts: "50%" is a percentage, but "50 %" is a
    // plain 50.
    if (*end != '%')
        return {value};
    if (value < 0 || (value > 100 && range == vqPercentRange::UpTo100))
        vm_raise_error(L, ERR_PERCENT_FORMAT);
    // With a base of 640, "25%" gives 160; with a base of 0 it gives 0.25, marked relative.
    return base == 0 ? vqAmount{value / 100, true} : vqAmount{value * base / 100};
}

vqSize rt_get_scaled_size_args(vqState* L, int index, vqSize current) {
    const auto side = [L](int index, int32_t base) {
        // The relative mark is dropped here: with a current side of 0, "50%" is 0.5 and truncates
        // to 0.
        return to_int32(rt_get_number_or_percent(L, index, base, vqPercentRange::Unlimited).value);
    };
    return {side(index, current.width), side(index + 1, current.height)};
}
