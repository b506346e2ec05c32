#include "vm/core/hooks.h"

#include "base/scope.h"

namespace {

template <typename Action>
void interrupt(vqState* L, const Action& action) {
    const ptrdiff_t top = L->offset_of(L->top);
    vm_cover_frame(L);
    const vqOverride no_hooks(L->hook_allowed, false);
    action();
    L->top = L->slot_at(top);
}

// Nobody kept `traced_pc` while there was no hook.
void init_hooks(vqState* L) {
    for (vqCallRecord* call = L->calls.get(); call <= L->cur_call; ++call)
        if (call->is_script())
            call->traced_pc = call->current_pc();
    L->hook_ready = true;
}

void trace_line(vqState* L) {
    vqCallRecord& call = *L->cur_call;
    const int pc = call.current_pc();
    const int previous = std::exchange(call.traced_pc, pc);
    const int32_t line = call.proto().line_at(pc);
    if (previous < 0 || pc <= previous || line != call.proto().line_at(previous))
        vm_call_hook(L, vqHookEvent::Line, line);
}

} // namespace

void vm_call_hook(vqState* L, vqHookEvent event, int32_t line) {
    if (L->hook_fn == nullptr || !L->hook_allowed)
        return;
    vqDebugRecord record{.event = event, .current_line = line};
    if (event != vqHookEvent::TailReturn)
        record.call_index = static_cast<int32_t>(L->cur_call - L->calls.get());
    interrupt(L, [&] { L->hook_fn(L, record); });
}

void vm_call_return_hooks(vqState* L) {
    vm_call_hook(L, vqHookEvent::Return);
    while (L->cur_call->lost_tail_calls > 0) {
        --L->cur_call->lost_tail_calls;
        vm_call_hook(L, vqHookEvent::TailReturn);
    }
}

void vm_trace_instruction(vqState* L) {
    if ((L->hook_mask & VM_HOOK_COUNT) && --L->hook_countdown == 0) {
        L->hook_countdown = L->hook_period;
        vm_call_hook(L, vqHookEvent::Count);
    } else if (L->hook_mask & VM_HOOK_LINE) {
        if (L->hook_ready)
            trace_line(L);
        else
            init_hooks(L);
    }
}

void vm_run_pump(vqState* L) {
    if (!L->hook_allowed)
        return;
    vm_pump_due.store(false, std::memory_order_relaxed);
    if (vm_embedder.pump != nullptr)
        interrupt(L, [L] { vm_embedder.pump(L); });
}

void vm_set_hook(vqState* L, vqHook hook, unsigned mask, int32_t count) {
    const bool wanted = hook != nullptr && mask != 0;
    L->hook_fn = wanted ? hook : nullptr;
    L->hook_mask = wanted ? mask : 0;
    L->hook_period = L->hook_countdown = count;
    L->hook_ready = false;
}

vqHook vm_get_hook(vqState* L) { return L->hook_fn; }
unsigned vm_get_hook_mask(vqState* L) { return L->hook_mask; }
int32_t vm_get_hook_count(vqState* L) { return L->hook_period; }
