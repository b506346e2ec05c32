#include "vm/core/state.h"

#include "vm/core/collector.h"
#include "vm/core/function.h"
#include "vm/core/metamethods.h"
#include "vm/core/string_table.h"
#include "vm/core/table.h"
#include "vm/vm.h"

#include <algorithm>

namespace {

constexpr int INITIAL_NODE_LOG = 4;
constexpr size_t INITIAL_REGISTRY_ITEMS = 4;
constexpr size_t INITIAL_STRING_BUCKETS = 32;

// What GCInfo and the collector count for the machine's own record: a fixed figure, the size that
// the record has long had here, so that the heap's and the machine's bookkeeping can grow without
// moving any count or threshold that a script sees.
constexpr size_t MACHINE_RECORD_BYTES = 776;

void build_machine(vqGlobalState& machine) {
    machine.heap.charge(MACHINE_RECORD_BYTES);
    vqState* L = machine.main_thread = vm_thread_new(machine);
    machine.default_meta = vm_table_new(L, 0, 0);
    machine.default_meta->metatable = machine.default_meta;
    L->globals = vqValue(vm_table_new(L, 0, INITIAL_NODE_LOG));
    machine.registry = vqValue(vm_table_new(L, INITIAL_REGISTRY_ITEMS, INITIAL_NODE_LOG));
    vm_string_table_resize(machine, INITIAL_STRING_BUCKETS);
    vm_init_event_names(L);
    machine.gc_threshold = 4 * machine.heap.bytes_in_use();
}

} // namespace

vqState* vm_open() {
    std::unique_ptr<vqGlobalState> machine;
    try {
        machine = std::make_unique<vqGlobalState>();
        build_machine(*machine);
        return machine.release()->main_thread;
    } catch (const std::bad_alloc&) {
        if (machine)
            vm_gc_free_all(*machine);
        return nullptr;
    }
}

void vm_close(vqState* thread) {
    const std::unique_ptr<vqGlobalState> machine(thread->global_state);
    vqState* L = machine->main_thread;
    vm_close_upvalues(L, L->stack.data());
    L->cur_call = L->calls.get();
    L->top = L->cur_call->base;
    machine->native_depth = 0;

    // A finaliser leaves the list before it runs, so one that fails keeps no other from running.
    vm_gc_separate_userdata(*machine);
    while (vm_run_protected(L, [L] { vm_gc_call_finalizers(L); }) != VQ_OK) {
    }
    vm_gc_free_all(*machine);
}

vqState* vm_thread_new(vqGlobalState& machine) {
    vqState* L = vm_new_object<vqState>(machine, machine.all_objects);
    L->global_state = &machine;
    L->stack = {machine.heap.allocate_array(VM_INITIAL_STACK_SIZE, vqValue::nil()),
                VM_INITIAL_STACK_SIZE};
    L->stack_limit = L->slot_at(VM_INITIAL_STACK_SIZE - VM_STACK_RESERVE);
    L->top = L->slot_at(1); // slot 0 stands for the first record's function

    // Records that are never used are never touched, and cost only address space.
    L->calls = std::make_unique_for_overwrite<vqCallRecord[]>(VM_MAX_CALLS);
    L->cur_call = &L->calls[0];
    L->last_call = &L->calls[VM_MAX_CALLS - 1];
    *L->cur_call = {.base = L->top};
    return L;
}

void vm_resize_stack(vqState* L, size_t size) {
    vqHeap& heap = L->global_state->heap;
    vqValue* slots = heap.allocate_array(size, vqValue::nil());
    std::copy_n(L->stack.begin(), std::min(size, L->stack.size()), slots);

    const auto relocate = [&](vqValue*& slot) { slot = slots + L->offset_of(slot); };
    relocate(L->top);
    for (vqCallRecord* call = L->calls.get(); call <= L->cur_call; ++call)
        relocate(call->base);
    for (vqUpVal* upvalue = L->open_upvals; upvalue != nullptr; upvalue = upvalue->next_open)
        relocate(upvalue->location);

    heap.release_array(L->stack);
    L->stack = {slots, size};
    L->stack_limit = L->slot_at(size - VM_STACK_RESERVE);
}

void vm_grow_stack(vqState* L, size_t count) {
    const size_t size = L->stack.size();
    vm_resize_stack(L, count <= size ? 2 * size : size + count + VM_STACK_RESERVE);
}
