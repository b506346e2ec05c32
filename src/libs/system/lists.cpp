// Tables used as lists: items under the keys 0, 1, 2 and so on, up to the first Nil. Metamethods
// play no part.
#include <algorithm>
#include <cmath>

#include "libs/system/commands.h"
#include "libs/system/system_library.h"
#include "runtime/command.h"

namespace {

// Of the list in argument 1.
int32_t sys_count_list_items(vqState* L) {
    vm_check_table(L, 1);
    return vm_list_length(L, 1);
}

// A directory listing ends with an empty string, which is no item to be sorted.
int32_t count_items_before_empty_string(vqState* L) {
    const int32_t count = sys_count_list_items(L);
    for (int32_t index = 0; index < count; ++index) {
        vm_raw_geti(L, 1, index);
        const bool is_empty = vm_type(L, -1) == VM_TYPE_STRING && vm_strlen(L, -1) == 0;
        vm_pop(L);
        if (is_empty)
            return index;
    }
    return count;
}

// Numbers other than NaN and -0 have one order only, so any algorithm may find it. False, with the
// list untouched, when there is an item of another kind.
bool sort_plain_numbers(vqState* L, int32_t count) {
    std::vector<double> numbers;
    for (int32_t index = 0; index < count; ++index) {
        vm_raw_geti(L, 1, index);
        const double number = vm_type(L, -1) == VM_TYPE_NUMBER ? vm_to_number(L, -1) : NAN;
        vm_pop(L);
        if (std::isnan(number) || (number == 0 && std::signbit(number)))
            return false;
        numbers.push_back(number);
    }
    std::ranges::sort(numbers);
    for (int32_t index = 0; index < count; ++index) {
        vm_push_number(L, numbers[index]);
        vm_raw_seti(L, 1, index);
    }
    return true;
}

// A quicksort with the median of three as its pivot. Scripts see the order of its comparisons and
// where it leaves equal items, so both are fixed.
class vqSorter {
public:
    // The pivot is kept in a slot of its own above the stack's top.
    vqSorter(vqState* L, int list, bool use_function)
        : L_(L), list_slot_(list), pivot_slot_(vm_get_top(L) + 1), use_function_(use_function) {
        vm_push_nil(L);
    }

    vqError sort(int32_t low, int32_t high) {
        while (low < high) {
            VQ_TRY(order(low, high));
            if (high - low == 1)
                break;
            const int32_t middle = low + (high - low) / 2;
            if (!VQ_TRY(order(low, middle)))
                VQ_TRY(order(middle, high));
            if (high - low == 2)
                break;

            // Only the smaller side recurses, which bounds the depth.
            const int32_t split = VQ_TRY(partition(low, middle, high));
            if (split - low < high - split)
                VQ_TRY(sort(std::exchange(low, split + 1), split - 1));
            else
                VQ_TRY(sort(split + 1, std::exchange(high, split - 1)));
        }
        return VQ_OK;
    }

private:
    static constexpr int32_t PIVOT = INT32_MIN; // in place of an index

    void push(int32_t index) {
        if (index == PIVOT)
            vm_push_value(L_, pivot_slot_);
        else
            vm_raw_geti(L_, list_slot_, index);
    }

    vqResult<bool> less(int32_t left, int32_t right) {
        if (use_function_)
            vm_push_value(L_, list_slot_ + 1);
        push(left);
        push(right);
        if (use_function_)
            VQ_TRY(vm_call(L_, 2, 1));
        const bool result = use_function_ ? to_int32(vm_to_number(L_, -1)) != 0
                                          : vm_less_than(L_, -2, -1, vqCase::Ignore);
        vm_set_top(L_, pivot_slot_);
        return result;
    }

    void swap(int32_t first, int32_t second) {
        push(first);
        push(second);
        vm_raw_seti(L_, list_slot_, first);
        vm_raw_seti(L_, list_slot_, second);
    }

    // Tells whether the two had to be swapped.
    vqResult<bool> order(int32_t first, int32_t second) {
        const bool reversed = VQ_TRY(less(second, first));
        if (reversed)
            swap(first, second);
        return reversed;
    }

    // Gives the place where the item from `middle` ends up.
    vqResult<int32_t> partition(int32_t low, int32_t middle, int32_t high) {
        push(middle);
        vm_replace(L_, pivot_slot_);
        swap(middle, high - 1);
        for (int32_t up = low, down = high - 1;; swap(up, down)) {
            while (VQ_TRY(less(++up, PIVOT))) {
                if (up > high)
                    return ERR_SORT_ORDER;
            }
            while (VQ_TRY(less(PIVOT, --down))) {
                if (down < low)
                    return ERR_SORT_ORDER;
            }
            if (down < up) {
                swap(high - 1, up);
                return up;
            }
        }
    }

    vqState* L_;
    int list_slot_;
    int pivot_slot_;
    bool use_function_;
};

} // namespace

vqError sys_sort_entries(vqState* L, int list, bool use_function, int32_t low, int32_t high) {
    const int top = vm_get_top(L);
    const vqError error = vqSorter(L, list, use_function).sort(low, high);
    vm_set_top(L, top);
    return error;
}

// Sort(list[, comes_before])
int cmd_sort(vqState* L) {
    const bool use_function = rt_check_arg_count(L, 1, 2) == 2;
    if (use_function)
        vm_check_function(L, 2);
    const int32_t count =
        use_function ? sys_count_list_items(L) : count_items_before_empty_string(L);
    if (!use_function && sort_plain_numbers(L, count))
        return 0;
    return sys_sort_entries(L, 1, use_function, 0, count - 1);
}

// InsertItem(list, value[, position])
int cmd_insert_item(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const int32_t count = sys_count_list_items(L);
    const int32_t wanted = rt_opt_int_arg(L, 3, -1);
    const int32_t position = wanted < 0 || wanted > count ? count : wanted;
    vm_list_move(L, 1, position, position + 1, count - position);
    vm_push_value(L, 2);
    vm_raw_seti(L, 1, position);
    return 0;
}

// RemoveItem(list[, position])
int cmd_remove_item(vqState* L) {
    rt_check_arg_count(L, 1, 2);
    const int32_t last = sys_count_list_items(L) - 1;
    if (last < 0)
        return 0;
    const int32_t wanted = rt_opt_int_arg(L, 2, -1);
    const int32_t position = wanted < 0 || wanted > last ? last : wanted;
    vm_raw_geti(L, 1, position);
    vm_list_move(L, 1, position + 1, position, last - position);
    vm_push_nil(L);
    vm_raw_seti(L, 1, last);
    return 1;
}

// ListItems(list)
int cmd_list_items(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, sys_count_list_items(L));
}

// Unpack(list)
int cmd_unpack(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t count = sys_count_list_items(L);
    if (count > VM_MAX_RESULTS)
        return ERR_STACK_OVERFLOW;
    for (int32_t index = 0; index < count; ++index)
        vm_raw_geti(L, 1, index);
    return count;
}
