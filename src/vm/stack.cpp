// The stack interface: moving, pushing, reading and comparing values.
#include "vm/core/collector.h"
#include "vm/core/function.h"
#include "vm/core/indices.h"
#include "vm/core/operators.h"
#include "vm/core/string_table.h"
#include "vm/core/table.h"
#include "vm/vm.h"

#include "base/memory.h"

#include <algorithm>

namespace {

constexpr int MAX_CHECKED_FRAME = 2048;
constexpr size_t KILOBYTE = 1024;

// The check comes last, so that whatever the object was made from need not be reachable.
template <typename T>
T* push_new(vqState* L, T* object) {
    // The push comes before the check, so the new object is already reachable from the stack if
    // the collector runs.
    vm_push_object(L, vqValue(object));
    vm_gc_check(L);
    return object;
}

// Null for every pseudo-index, so vm_remove and vm_insert, which shift the neighbours of a slot,
// work on the frame alone.
vqValue* frame_slot(vqState* L, int index) {
    return index > VM_REGISTRY_INDEX ? vm_slot_at(L, index) : nullptr;
}

// The topmost `count` values, or as many as the frame has.
std::span<vqValue> topmost(vqState* L, int count) {
    // In a frame of 3 values, a count of 5 gives all 3 and a negative count an empty span at the
    // top. Callers also use the start of the span as the new top.
    return {L->top - std::clamp(count, 0, vm_get_top(L)), L->top};
}

// `holds` sees only values that exist, so two indices that both name nothing compare false as
// well.
template <typename Comparison>
bool compare(vqState* L, int left, int right, Comparison holds) {
    const vqValue* left_slot = vm_slot_at(L, left);
    const vqValue* right_slot = vm_slot_at(L, right);
    return left_slot != nullptr && right_slot != nullptr && holds(*left_slot, *right_slot);
}

} // namespace

// The index must be VM_REGISTRY_INDEX or below. Null when no native closure is running or it has
// no such upvalue; vm_push_upvalues relies on that to find the end.
vqValue* vm_pseudo_slot(vqState* L, int index) {
    if (index == VM_REGISTRY_INDEX)
        return &L->global_state->registry;
    if (index == VM_GLOBALS_INDEX)
        return &L->globals;
    vqClosure* running = L->cur_call->closure;
    // Undoes vm_upvalue_index: -10002 gives upvalue 1, which is stored at position 0.
    const int number = VM_GLOBALS_INDEX - index;
    if (running == nullptr || !running->is_native() || number > running->upvalue_count)
        return nullptr;
    return &running->native_upvalues()[number - 1];
}

int32_t vm_get_gc_count(vqState* L) { return L->global_state->heap.bytes_in_use() / KILOBYTE; }

int32_t vm_get_gc_threshold(vqState* L) { return L->global_state->gc_threshold / KILOBYTE; }

void vm_set_gc_threshold(vqState* L, int32_t kilobytes) {
    // The cast turns a negative number into a huge one: with a 64-bit size_t, -1 becomes
    // 4294967295 kilobytes, which the next line cuts to UINT32_MAX bytes. The getter then reports
    // 4194303.
    const size_t bytes = static_cast<uint32_t>(kilobytes) * KILOBYTE;
    L->global_state->gc_threshold = std::min<size_t>(bytes, UINT32_MAX);
    vm_gc_check(L);
}

int vm_get_top(vqState* L) { return static_cast<int>(L->top - L->cur_call->base); }

void vm_set_top(vqState* L, int index) {
    // A negative index names the value that is to be topmost: -1 pops nothing, -3 pops two.
    // Otherwise, with 5 values, index 2 pops three, while index 7 asks to pop -2, which counts as
    // none, and the loop pushes two nils.
    vm_pop(L, index < 0 ? -(index + 1) : vm_get_top(L) - index);
    while (vm_get_top(L) < index)
        vm_push_nil(L);
}

void vm_pop(vqState* L, int count) { L->top = topmost(L, count).data(); }

int vm_absolute_index(vqState* L, int index) {
    // With 3 values, -1 becomes 3, and 0 becomes 4, the slot that the next push fills. Positive
    // and pseudo-indices come back unchanged.
    return index > VM_REGISTRY_INDEX && index <= 0 ? vm_get_top(L) + index + 1 : index;
}

void vm_push_value(vqState* L, int index) { vm_push_object(L, vm_value_at(L, index)); }

void vm_remove(vqState* L, int index) {
    // The values above move down by one, and std::copy returns the end of what it wrote, which is
    // the new top.
    if (vqValue* slot = frame_slot(L, index))
        L->top = std::copy(slot + 1, L->top, slot);
}

void vm_insert(vqState* L, int index) {
    // Inserting at 2 turns a b c d into a d b c; the height stays the same.
    if (vqValue* slot = frame_slot(L, index))
        std::rotate(slot, L->top - 1, L->top);
}

void vm_replace(vqState* L, int index) {
    // These two slots must hold tables, so the value is checked while it is still on the stack.
    if (index == VM_REGISTRY_INDEX || index == VM_GLOBALS_INDEX)
        vm_check_table(L, -1);
    // The slot is found before the pop, because a negative index counts from the top and would
    // name another slot afterwards. The value is popped even when there is no slot.
    vqValue* slot = vm_slot_at(L, index);
    const vqValue value = vm_pop_value(L);
    if (slot != nullptr)
        *slot = value;
}

bool vm_check_stack(vqState* L, int count) {
    // Subtracting from the limit avoids the overflow that adding a large `count` to the top could
    // cause. With 2000 values in the frame, 48 more pass and 49 do not.
    if (count > MAX_CHECKED_FRAME - vm_get_top(L))
        return false;
    vm_reserve_stack(L, count);
    return true;
}

void vm_xmove(vqState* from, vqState* to, int count) {
    if (from == to)
        return;
    // The lowest value goes first, so the values keep their order on the other stack.
    for (vqValue value : topmost(from, count))
        vm_push_object(to, value);
    vm_pop(from, count);
}

void vm_push_nil(vqState* L) { vm_push_object(L, vqValue::nil()); }

void vm_push_boolean(vqState* L, bool truth) { vm_push_object(L, vqValue::boolean(truth)); }

void vm_push_pointer(vqState* L, const void* pointer) {
    vm_push_object(L, vqValue::pointer(pointer));
}

void vm_push_string(vqState* L, std::string_view text) { push_new(L, vm_new_lstring(L, text)); }

void vm_push_cclosure(vqState* L, vqNativeFunction function, int upvalue_count,
                      const vqQuickForm* quick) {
    if (upvalue_count > UINT8_MAX)
        vm_raise_error(L, ERR_TOO_MANY_UPVALUES);
    // The closure gets as many upvalues as the frame can supply: asking for 3 when there are 2
    // makes a closure with 2.
    const std::span<vqValue> upvalues = topmost(L, upvalue_count);
    vqClosure* closure = vm_new_cclosure(L, function, upvalues.size());
    closure->quick_form = quick;
    // The values stay on the stack until the closure has its copies. Only then does the top drop,
    // so that the closure takes the place of the first of them.
    std::ranges::copy(upvalues, closure->native_upvalues().begin());
    L->top = upvalues.data();
    push_new(L, closure);
}

int vm_push_upvalues(vqState* L) {
    int count = 0;
    // Upvalue 1 is pushed first and ends up lowest. In a script function the first lookup already
    // gives null, and the result is 0.
    while (const vqValue* upvalue = vm_pseudo_slot(L, vm_upvalue_index(count + 1))) {
        vm_push_object(L, *upvalue);
        ++count;
    }
    return count;
}

void vm_new_table(vqState* L) { push_new(L, vm_table_new(L, 0, 0)); }

void* vm_new_userdata(vqState* L, size_t size) {
    if (size > MAX_BLOCK_BYTES)
        vm_raise_error(L, ERR_OUT_OF_MEMORY);
    vqGlobalState& machine = *L->global_state;
    vqUserdata* userdata = vm_new_object<vqUserdata>(machine, machine.all_userdata, size);
    userdata->metatable = machine.default_meta;
    userdata->length = size;
    return push_new(L, userdata)->payload();
}

vqState* vm_new_thread(vqState* L) {
    vqState* thread = vm_thread_new(*L->global_state);
    // The thread gets its own copy of the reference: it shares the creator's globals table, but
    // replacing the creator's globals later does not change the thread's.
    thread->globals = L->globals;
    return push_new(L, thread);
}

void vm_concat(vqState* L, int count) {
    const std::span<vqValue> values = topmost(L, count);
    // Exactly one result is left even for no values, which give the empty string.
    if (values.empty())
        return vm_push_string(L, "");
    vm_concat_values(L, values.data(), values.size());
    // The result stands in the lowest slot, so of 3 values the upper 2 are popped.
    vm_pop(L, values.size() - 1);
    vm_gc_check(L);
}

std::string_view vm_push_vfstring(vqState* L, const char* format, va_list arguments) {
    std::string text;
    for (const char* next = format; *next != '\0'; ++next) {
        // A lone % at the end is copied as it is; stepping past it would skip the closing NUL.
        if (*next != '%' || next[1] == '\0')
            text += *next;
        else if (*++next == 's')
            text += va_arg(arguments, const char*);
        else if (*next == 'd')
            text += vm_number_to_text(va_arg(arguments, int));
        else if (*next == 'f')
            text += vm_number_to_text(va_arg(arguments, double));
        else if (*next == 'c')
            text += static_cast<char>(va_arg(arguments, int));
        else
            text += *next;
    }
    // The view returned is of the string on the stack, not of the local `text`, which ends here.
    return push_new(L, vm_new_lstring(L, text))->text();
}

std::string_view vm_push_fstring(vqState* L, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string_view text = vm_push_vfstring(L, format, arguments);
    va_end(arguments);
    return text;
}

vqType vm_type(vqState* L, int index) {
    // The slot is asked for, not the value, since a missing value would read as nil and could not
    // be told from a real one.
    const vqValue* slot = vm_slot_at(L, index);
    return slot != nullptr ? slot->type() : VM_TYPE_NONE;
}

std::string_view vm_typename(vqType type) {
    constexpr std::string_view NAMES[] = {"no value", "nil",   "boolean",  "userdata", "number",
                                          "string",   "table", "function", "userdata", "thread"};
    // The names stand in the order of vqType, shifted by one because VM_TYPE_NONE is -1:
    // VM_TYPE_NUMBER, 3, takes the entry at 4.
    return NAMES[type - VM_TYPE_NONE];
}

bool vm_is_number(vqState* L, int index) {
    // Nil counts as a number here, so a missing value has to be told apart by its slot.
    const vqValue* slot = vm_slot_at(L, index);
    return slot != nullptr && vm_tonumber_value(*slot).has_value();
}

bool vm_is_string(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    return value.is_string() || value.is_number();
}

bool vm_is_cfunction(vqState* L, int index) { return vm_to_cfunction(L, index) != nullptr; }

bool vm_is_userdata(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    return value.is_userdata() || value.is_pointer();
}

double vm_to_number(vqState* L, int index) {
    return vm_tonumber_value(vm_value_at(L, index)).value_or(0);
}

bool vm_to_boolean(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    return !value.is_nil() && !value.is_false();
}

std::optional<std::string_view> vm_to_string(vqState* L, int index) {
    vqValue* slot = vm_slot_at(L, index);
    if (slot != nullptr && slot->is_string())
        return slot->as_string()->text();
    if (slot == nullptr || !vm_tostring_value(L, *slot))
        return std::nullopt;
    // The conversion has put the new string into the slot, which keeps it reachable while the
    // collector may run.
    vqString* string = slot->as_string();
    vm_gc_check(L);
    return string->text();
}

// The number 12.5 gives 4 and leaves its text in the slot; what has no text gives 0.
size_t vm_strlen(vqState* L, int index) { return vm_to_string(L, index).value_or("").size(); }

vqNativeFunction vm_to_cfunction(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    return value.is_function() ? value.as_function()->native : nullptr;
}

void* vm_to_userdata(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    if (value.is_userdata())
        return value.as_userdata()->payload();
    return value.is_pointer() ? value.as_pointer() : nullptr;
}

vqState* vm_to_thread(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    return value.type() == VM_TYPE_THREAD ? value.as_thread() : nullptr;
}

const void* vm_to_pointer(vqState* L, int index) {
    const vqValue value = vm_value_at(L, index);
    // Userdata go on to vm_to_userdata, so a full one is identified by its payload's address.
    // Strings end there too, and give null like numbers and nil.
    const bool is_own_identity = value.is_object() && !value.is_string() && !value.is_userdata();
    return is_own_identity ? value.as_pointer() : vm_to_userdata(L, index);
}

bool vm_raw_equal(vqState* L, int left, int right) {
    return compare(L, left, right, vm_object_raw_equal);
}

bool vm_equal(vqState* L, int left, int right) {
    return compare(L, left, right, [L](vqValue a, vqValue b) {
        // The type test comes first, so the number 1 and the text "1" are unequal without
        // vm_equal_values being asked.
        return a.type() == b.type() && vm_equal_values(L, a, b);
    });
}

bool vm_less_than(vqState* L, int left, int right, vqCase letter_case) {
    // Unlike in vm_equal, values of different types are handed on to the scripts' own comparison.
    return compare(L, left, right,
                   [=](vqValue a, vqValue b) { return vm_less_than_values(L, a, b, letter_case); });
}
