// Readers of a command's arguments, beyond the machine's own vm_check_ and vm_opt_ families. Like
// those, they raise when an argument does not fit.
#pragma once

#include <optional>
#include <string>

#include "base/geometry.h"
#include "base/object_id.h"
#include "runtime/linked_files.h"
#include "vm/vm.h"

constexpr int ANY_ARG_COUNT = -1;

[[noreturn]] void rt_reject_arg_count(vqState* L, int count, int min);

// Returns the number of arguments. A `max` of ANY_ARG_COUNT, or of 0 when `min` is not, sets no
// upper bound.
inline int rt_check_arg_count(vqState* L, int min, int max) {
    const ptrdiff_t count = vm_argument_count(L);
    const bool bounded = max > 0 || (max == 0 && min == 0);
    if (count < min || (bounded && count > max)) [[unlikely]]
        rt_reject_arg_count(L, count, min);
    return static_cast<int>(count);
}

// Whether an optional table argument was given. Raises when it is something else, Nil included.
bool rt_has_table_arg(vqState* L, int index);

// A handle, or a number (Nil reads as 0).
vqObjectId rt_get_object_id_arg(vqState* L, int index);

// The identifier of an object that is about to be made: a number, or a fresh handle for Nil.
// The command ends with rt_return_new_id.
vqObjectId rt_get_new_id_arg(vqState* L, int index);

// A number truncated by to_int32, as coordinates, counts and switches are. For colours there is
// vm_check_int.
inline int32_t rt_get_int_arg(vqState* L, int index) { return to_int32(vm_check_number(L, index)); }

inline int32_t rt_opt_int_arg(vqState* L, int index, int32_t fallback) {
    return to_int32(vm_opt_number(L, index, fallback));
}

// Two of those in a row.
inline vqPoint rt_get_point_args(vqState* L, int index) {
    return {rt_get_int_arg(L, index), rt_get_int_arg(L, index + 1)};
}

inline vqSize rt_get_size_args(vqState* L, int index) {
    return {rt_get_int_arg(L, index), rt_get_int_arg(L, index + 1)};
}

// A width and a height, each a number or a percentage of `current`.
vqSize rt_get_scaled_size_args(vqState* L, int index, vqSize current);

// The number, truncated by to_int32, or nothing for Nil.
std::optional<int32_t> rt_get_int_arg_nil(vqState* L, int index);

// A file or font name, redirected into the applet when it is linked there.
std::string rt_get_filename_arg(vqState* L, int index, vqLinkKind kind = vqLinkKind::File);

enum class vqPercentRange { UpTo100, Unlimited };

struct vqAmount {
    double value = 0;
    bool relative = false; // a percentage without a base: `value` is a factor, 0.5 for "50%"
};

// A number, or a text such as "12" or "50%". A percentage is taken of `base` unless that is 0.
vqAmount rt_get_number_or_percent(vqState* L, int index, double base, vqPercentRange range);

// The handle that rt_push_object_id made of the value at `index`, if it is one. Never raises.
std::optional<vqObjectId> rt_to_handle(vqState* L, int index);
