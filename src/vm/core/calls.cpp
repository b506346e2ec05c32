#include "vm/core/calls.h"

#include "base/scope.h"
#include "base/text.h"
#include "vm/core/collector.h"
#include "vm/core/hooks.h"
#include "vm/core/interpreter.h"
#include "vm/core/metamethods.h"
#include "vm/core/naming.h"
#include "vm/core/string_table.h"
#include "vm/core/table.h"
#include "vm/vm.h"

#include <cstdlib>

namespace {

constexpr int MAX_NATIVE_DEPTH = 200;
constexpr int PANIC_EXIT_STATUS = 20;
constexpr int VARARG_NODE_LOG = 1;

// The one exception of the machine. Only vm_run_protected catches it.
struct ThrownError {
    vqError error;
};

// Replaces the arguments beyond the fixed parameters by a list of them, with their count in "n".
void pack_varargs(vqState* L, ptrdiff_t base, int parameter_count) {
    while (L->top - L->slot_at(base) < parameter_count)
        vm_push_object(L, vqValue::nil());
    const std::span surplus(L->slot_at(base) + parameter_count, L->top);
    vqTable* list = vm_table_new(L, surplus.size(), VARARG_NODE_LOG);
    double count = 0;
    for (vqValue argument : surplus)
        vm_table_set(L, list, vqValue::number(count++), argument);
    vm_table_set(L, list, vqValue(vm_new_lstring(L, "n")), vqValue::number(count));
    L->top = surplus.data();
    vm_push_object(L, vqValue(list));
}

std::string describe_argument(vqValue value) {
    switch (value.type()) {
    case VM_TYPE_NIL:
        return "(NIL)";
    case VM_TYPE_NUMBER:
        return text_format("(NUMBER)%g", value.as_number());
    case VM_TYPE_STRING:
        return text_format("(STRING)\"%s\"", value.as_string()->bytes());
    case VM_TYPE_TABLE:
        return text_format("(TABLE)%p", value.as_pointer());
    case VM_TYPE_FUNCTION:
        return text_format("(FUNCPTR)%p", value.as_pointer());
    default:
        return text_format("(INTERNAL)%d", value.type());
    }
}

void print_call_trace(vqState* L) {
    const auto print = vm_embedder.print_trace;
    vqDebugRecord record;
    vm_get_stack(L, 0, record);
    vm_get_info(L, "n", record);
    print(text_format("Now calling %s()", record.name.value_or("?").data()));
    for (int position = 1; position <= vm_get_top(L); ++position) {
        if (position == 1)
            print(" with arguments ");
        const std::string argument = describe_argument(L->cur_call->base[position - 1]);
        print(text_format("#%d=%s ", position, argument.c_str()));
    }
    print("\n");
}

vqError run_call(vqState* L, vqValue* function, int wanted) {
    function = vm_make_callable(L, function);
    if (!function->as_function()->is_native()) {
        vm_enter_script(L, function, wanted);
        vm_execute(L);
        return VQ_OK;
    }
    const int outcome = vm_invoke_native(L, function, wanted);
    vm_postcall(L, vm_is_result_count(outcome) ? outcome : 0);
    const bool failed = !vm_is_result_count(outcome) && !vm_is_label_request(outcome);
    return failed ? static_cast<vqError>(outcome) : VQ_OK;
}

// After an error, the stack is cut back to `level`.
template <typename Step>
vqError run_protected_above(vqState* L, const vqValue* level, const Step& step) {
    const vqOverride depth(L->global_state->protected_depth, L->global_state->protected_depth + 1);
    const ptrdiff_t level_offset = L->offset_of(level);
    vqCallRecord* const call = L->cur_call;
    vqError error = ERR_OUT_OF_MEMORY;
    try {
        step();
        return VQ_OK;
    } catch (const ThrownError& thrown) {
        error = thrown.error;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    L->top = L->slot_at(std::min(L->offset_of(L->top), level_offset));
    vm_close_upvalues(L, L->top);
    L->cur_call = call;
    if (vm_command_watch >= 0)
        vm_end_watched_commands(L, call);
    return error;
}

// Too few values in the frame are the caller's fault, and end as a call of nil.
vqValue* function_below(vqState* L, int argument_count) {
    if (argument_count >= 0 && argument_count < vm_get_top(L))
        return L->top - argument_count - 1;
    vm_push_nil(L);
    return L->top - 1;
}

} // namespace

vqValue* vm_make_callable(vqState* L, vqValue* slot) {
    if (slot->is_function())
        return slot;
    const vqValue handler = vm_get_metamethod(L, *slot, vqMetaEvent::Call);
    if (!handler.is_function()) {
        const vqCallRecord& call = *L->cur_call;
        const bool in_frame = call.is_script() && slot < call.frame_top();
        vm_type_error(L, in_frame ? std::optional<int>(slot - call.base) : std::nullopt,
                      ERR_FUNCTION_NOT_FOUND, "()");
    }
    const ptrdiff_t offset = L->offset_of(slot);
    vm_push_object(L, handler);
    std::rotate(L->slot_at(offset), L->top - 1, L->top);
    return L->slot_at(offset);
}

void vm_enter_script(vqState* L, vqValue* function, int wanted, int32_t lost_tail_calls) {
    vqClosure* closure = function->as_function();
    vqProto& proto = *closure->proto;
    const ptrdiff_t base = L->offset_of(function + 1);
    if (proto.is_vararg)
        pack_varargs(L, base, proto.parameter_count);
    vm_reserve_stack(L, proto.register_count);

    vqCallRecord* call = vm_push_call_record(L);
    *call = {L->slot_at(base), closure, proto.ops.data(), wanted, lost_tail_calls, -1};
    std::fill(std::min(L->top, call->frame_top()), call->frame_top(), vqValue::nil());
    L->top = call->frame_top();
    if (L->hook_mask & VM_HOOK_CALL)
        vm_call_hook(L, vqHookEvent::Call);
    if (proto.is_vararg)
        vm_gc_check(L);
}

void vm_end_watched_commands(vqState* L, const vqCallRecord* running) {
    ptrdiff_t index = running - L->calls.get();
    if (index >= vm_command_watch)
        return;
    // The next to call back is the innermost command that still runs.
    while (index >= 0 && (L->calls[index].closure == nullptr || L->calls[index].is_script()))
        --index;
    vm_command_watch = index;
    if (vm_embedder.command_ended != nullptr)
        vm_embedder.command_ended();
}

void vm_announce_native(vqState* L) {
    if (L->hook_mask & VM_HOOK_CALL)
        vm_call_hook(L, vqHookEvent::Call);
    if (vm_call_trace && !rt_quit_flag && vm_embedder.print_trace != nullptr)
        print_call_trace(L);
}

void vm_postcall(vqState* L, ptrdiff_t count) {
    if (L->hook_mask & VM_HOOK_RETURN) [[unlikely]]
        vm_call_return_hooks(L);
    const vqCallRecord& call = *L->cur_call--;
    count = std::min(count, L->top - call.base);
    const ptrdiff_t wanted = call.wanted == VM_MULTRET ? count : call.wanted;
    const vqValue* results = L->top - count;
    L->top = call.base - 1;
    for (ptrdiff_t i = 0; i < std::min(count, wanted); ++i)
        *L->top++ = results[i];
    for (ptrdiff_t i = count; i < wanted; ++i)
        vm_push_object(L, vqValue::nil());
}

vqError vm_call_value(vqState* L, vqValue* function, int wanted) {
    vqError error = VQ_OK;
    try {
        const vqOverride depth(L->global_state->native_depth, L->global_state->native_depth + 1);
        if (L->global_state->native_depth >= MAX_NATIVE_DEPTH)
            vm_raise_error(L, ERR_STACK_OVERFLOW);
        error = run_call(L, function, wanted);
    } catch (const std::bad_alloc&) {
        // The calling command must not catch this: it would go on above abandoned frames. The
        // failing instruction's call is still the current one, and gives the line.
        vm_raise_error(L, ERR_OUT_OF_MEMORY);
    }
    vm_gc_check(L);
    return error;
}

void vm_call_with(vqState* L, std::initializer_list<vqValue> call, int wanted) {
    vm_reserve_stack(L, std::ssize(call));
    vqValue* function = L->top;
    L->top = std::copy(call.begin(), call.end(), function);
    static_cast<void>(vm_call_value(L, function, wanted));
}

vqError vm_call(vqState* L, int argument_count, int result_count) {
    return vm_call_value(L, function_below(L, argument_count), result_count);
}

vqError vm_pcall(vqState* L, int argument_count, int result_count) {
    vqValue* function = function_below(L, argument_count);
    return run_protected_above(
        L, function, [&] { static_cast<void>(vm_call_value(L, function, result_count)); });
}

vqError vm_cpcall(vqState* L, vqNativeFunction function, void* data) {
    return vm_run_protected(L, [&] {
        vm_call_with(L, {vqValue(vm_new_cclosure(L, function, 0)), vqValue::pointer(data)}, 0);
    });
}

vqError vm_run_protected(vqState* L, const std::function<void()>& step) {
    return run_protected_above(L, L->top, step);
}

void vm_throw(vqState* L, vqError error) {
    if (L->global_state->protected_depth > 0)
        throw ThrownError{error};
    if (L->global_state->panic_fn != nullptr)
        L->global_state->panic_fn(L);
    std::exit(PANIC_EXIT_STATUS);
}

vqNativeFunction vm_at_panic(vqState* L, vqNativeFunction panic) {
    return std::exchange(L->global_state->panic_fn, panic);
}
