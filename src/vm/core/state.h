// A machine and its threads.
//
// A thread has one value stack, on which each call owns a frame, and one record for each call in
// progress. The stack moves when it grows or is collected, so across anything that may push or run
// a script, a slot is held as its offset. Every slot holds a live value at all times, even above
// the top: each collection clears what it does not mark.
#pragma once

#include "vm/core/heap.h"
#include "vm/core/objects.h"
#include "vm/debug.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// What a metatable can define. The arithmetic events stand in the order of their opcodes.
enum class vqMetaEvent {
    // clang-format off
    Index, NewIndex, Gc, Mode, Eq,
    Add, Sub, Mul, Div, DivInt, Mod, Lsh, Rsh, Or, And, Xor, Pow,
    Unm, Not, Lt, Le, Concat, Call,
    // clang-format on
};

constexpr size_t VM_EVENT_COUNT = static_cast<size_t>(vqMetaEvent::Call) + 1;
constexpr size_t VM_MAX_CALLS = 4096;
constexpr size_t VM_INITIAL_STACK_SIZE = 45;

// Slots beyond `stack_limit`, so that a frame can be cleared in whole groups.
constexpr size_t VM_STACK_RESERVE = 5;

struct vqCallRecord {
    vqValue* base;      // register 0, or argument 1; the function lies below it
    vqClosure* closure; // null in a thread's first record
    vqOp* pc;           // the next instruction; up to date whenever anything else can look
    int32_t wanted;     // results, or VM_MULTRET
    int32_t lost_tail_calls;
    int32_t traced_pc; // the instruction that the line hook saw last

    bool is_script() const { return closure != nullptr && !closure->is_native(); }
    vqProto& proto() const { return *closure->proto; }
    vqValue* frame_top() const { return base + closure->register_count; }

    // The instruction being run: -1 before the first.
    int current_pc() const { return static_cast<int>(pc - proto().ops.data()) - 1; }
};

// A position to return to, and the frame that it belongs to: the record of the call that made it,
// which a tail call takes over.
struct vqGosubReturn {
    vqProto* proto;
    const vqCallRecord* frame;
    int32_t lost_tail_calls;
    int pc;

    bool belongs_to(const vqCallRecord& call) const {
        return proto == &call.proto() && frame == &call && lost_tail_calls == call.lost_tail_calls;
    }
};

struct vqGlobalState {
    vqHeap heap;
    size_t gc_threshold = 0;
    vqObject* all_objects = nullptr; // but for strings and userdata
    vqObject* all_strings = nullptr;
    vqObject* all_userdata = nullptr;
    vqObject* finalize_list = nullptr; // unreachable userdata whose "__gc" is still to run

    std::span<uintptr_t> string_buckets; // see string_table.cpp
    size_t string_count = 0;
    std::string concat_buf;

    vqState* main_thread = nullptr;
    vqValue registry = vqValue::nil();
    vqTable* default_meta = nullptr;
    std::array<vqString*, VM_EVENT_COUNT> event_names{};

    std::vector<vqGosubReturn> gosub_stack; // errors do not unwind it
    int32_t label_target = 0;

    int native_depth = 0;
    int protected_depth = 0;
    vqNativeFunction panic_fn = nullptr;
};

struct vqState : vqObject {
    static constexpr vqKind KIND = vqKind::Thread;

    uint8_t hook_mask = 0;
    bool hook_allowed = true; // false inside a hook, the pump or a finaliser
    bool hook_ready = false;  // whether the records' `traced_pc` can be trusted

    // The first free slot. The interpreter's quick paths leave it stale, except after a call that
    // keeps all its results.
    vqValue* top = nullptr;
    vqValue* stack_limit = nullptr;
    vqCallRecord* cur_call = nullptr;
    vqCallRecord* last_call = nullptr; // the last that there is room for
    vqUpVal* open_upvals = nullptr;    // highest slot first
    vqGlobalState* global_state = nullptr;
    vqValue globals = vqValue::nil();

    std::span<vqValue> stack;
    std::unique_ptr<vqCallRecord[]> calls; // never moves

    vqHook hook_fn = nullptr;
    int32_t hook_period = 0;
    int32_t hook_countdown = 0;
    vqState* gc_link = nullptr;

    ptrdiff_t offset_of(const vqValue* slot) const { return slot - stack.data(); }
    vqValue* slot_at(ptrdiff_t offset) const { return stack.data() + offset; }
};

// Puts a new object, followed by `extra` bytes, at the head of `list`. Nothing is collected before
// the next collection check, so the caller has until then to complete it and make it reachable.
template <typename T>
T* vm_new_object(vqGlobalState& machine, vqObject*& list, size_t extra = 0) {
    T* object = new (machine.heap.allocate(sizeof(T) + extra)) T;
    object->kind = T::KIND;
    object->next = list;
    list = object;
    return object;
}

vqState* vm_thread_new(vqGlobalState& machine);

void vm_resize_stack(vqState* L, size_t size);
void vm_grow_stack(vqState* L, size_t count);

// Makes room for `count` values above the top.
inline void vm_reserve_stack(vqState* L, ptrdiff_t count) {
    if (L->stack_limit - L->top < count) [[unlikely]]
        vm_grow_stack(L, count);
}

inline void vm_push_object(vqState* L, vqValue value) {
    vm_reserve_stack(L, 1);
    *L->top++ = value;
}

// Lifts the top over a script's registers, before native code gets to use the stack.
inline void vm_cover_frame(vqState* L) {
    if (L->cur_call->is_script() && L->top < L->cur_call->frame_top())
        L->top = L->cur_call->frame_top();
}
