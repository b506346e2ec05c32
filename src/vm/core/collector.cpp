#include "vm/core/collector.h"

#include "base/scope.h"
#include "base/text.h"
#include "vm/core/calls.h"
#include "vm/core/metamethods.h"
#include "vm/core/string_table.h"

#include <algorithm>

namespace {

constexpr size_t MIN_STRING_BUCKETS = 64;
constexpr size_t MIN_CONCAT_BUFFER = 1024;

// Objects wait here, linked through themselves, so marking neither recurses nor allocates.
template <typename T>
class WorkList {
public:
    void push(T* object) { object->gc_link = std::exchange(head_, object); }
    T* pop() { return head_ != nullptr ? std::exchange(head_, head_->gc_link) : nullptr; }
    T* first() const { return head_; }

private:
    T* head_ = nullptr;
};

struct Weakness {
    bool keys = false;
    bool values = false;
};

bool is_unreached(vqValue value) { return value.is_object() && !value.as_object()->reached; }

// Halves a stack that is mostly unused, and clears what was not marked.
void trim_stack(vqState* thread) {
    const vqValue* needed = thread->top;
    for (const vqCallRecord* call = thread->calls.get(); call <= thread->cur_call; ++call)
        if (call->is_script())
            needed = std::max<const vqValue*>(needed, call->frame_top());
    const size_t size = thread->stack.size();
    std::fill(thread->top, thread->slot_at(size), vqValue::nil());
    if (4 * static_cast<size_t>(thread->offset_of(needed)) < size &&
        size > 2 * VM_INITIAL_STACK_SIZE) {
        try {
            vm_resize_stack(thread, size / 2);
        } catch (const std::bad_alloc&) { // the larger stack serves as well
        }
    }
}

class Marker {
public:
    explicit Marker(vqGlobalState& machine) : machine_(machine) {}

    void mark_roots(vqState* running) {
        mark(machine_.default_meta);
        mark(machine_.registry);
        mark(machine_.main_thread);
        mark(running);
        for (vqString* name : machine_.event_names)
            mark(name);
        for (const vqGosubReturn& position : machine_.gosub_stack)
            mark(position.proto);
    }

    void mark_finalize_list() {
        for (vqObject* object = machine_.finalize_list; object != nullptr; object = object->next)
            mark(static_cast<vqUserdata*>(object));
    }

    void propagate() {
        while (true) {
            if (vqTable* table = tables_.pop())
                traverse(table);
            else if (vqClosure* closure = closures_.pop())
                traverse(closure);
            else if (vqProto* proto = protos_.pop())
                traverse(proto);
            else if (vqState* thread = threads_.pop())
                traverse(thread);
            else
                return;
        }
    }

    // Only a weak table can hold an unreached value.
    void clear_unreached_values() {
        for (vqTable* table = to_clear_.first(); table != nullptr; table = table->gc_link) {
            std::ranges::replace_if(table->items(), is_unreached, vqValue::nil());
            table->known_items = 0;
            for (vqNode& node : table->own_nodes())
                if (is_unreached(node.value))
                    node.value = vqValue::nil();
        }
    }

    // An unreached key is a weak one or that of a cleared node. It must not stay behind, since
    // another object will get its address.
    void clear_unreached_keys() {
        for (vqTable* table = to_clear_.first(); table != nullptr; table = table->gc_link)
            for (vqNode& node : table->own_nodes())
                if (is_unreached(node.key))
                    node = {vqValue::dead_key(), vqValue::nil(), node.next};
    }

private:
    template <typename T>
    static void enlist(WorkList<T>& list, T* object) {
        if (!std::exchange(object->reached, true))
            list.push(object);
    }

    void mark(vqString* string) { string->reached = true; }
    void mark(vqTable* table) { enlist(tables_, table); }
    void mark(vqClosure* closure) { enlist(closures_, closure); }
    void mark(vqProto* proto) { enlist(protos_, proto); }
    void mark(vqState* thread) { enlist(threads_, thread); }

    void mark(vqUserdata* userdata) {
        userdata->reached = true;
        mark(userdata->metatable);
    }

    void mark(vqUpVal* upvalue) {
        upvalue->reached = true;
        mark(upvalue->value);
    }

    // The commonest kinds first, each found by one comparison.
    [[gnu::always_inline]] void mark(vqValue value) {
        if (value.is_string())
            mark(value.as_string());
        else if (value.is_table())
            mark(value.as_table());
        else if (!value.is_object())
            return;
        else if (value.is_function())
            mark(value.as_function());
        else if (value.is_userdata())
            mark(value.as_userdata());
        else
            mark(value.as_thread());
    }

    template <typename Range>
    void mark_each(const Range& range) {
        for (auto element : range)
            mark(element);
    }

    // Strings are values, not things, so even a weak table keeps them.
    [[gnu::always_inline]] void mark_unless_weak(vqValue value, bool weak) {
        if (!weak || value.is_string())
            mark(value);
    }

    static Weakness weakness_of(vqString* mode) {
        const std::string_view letters = text_until_nul(mode->text());
        return {letters.find('k') != letters.npos, letters.find('v') != letters.npos};
    }

    // Most tables are not weak: for them the parts are marked without asking.
    void traverse(vqTable* table) {
        mark(table->metatable);
        const vqValue mode = vm_get_table_metamethod(machine_, table->metatable, vqMetaEvent::Mode);
        if (mode.is_string()) [[unlikely]]
            traverse_parts(table, weakness_of(mode.as_string()));
        else
            traverse_parts(table, Weakness{});
    }

    [[gnu::always_inline]] void traverse_parts(vqTable* table, Weakness weak) {
        bool needs_clearing = weak.keys || weak.values;
        for (vqValue item : table->items())
            mark_unless_weak(item, weak.values);
        for (const vqNode& node : table->own_nodes()) {
            if (!node.value.is_nil()) {
                mark_unless_weak(node.key, weak.keys);
                mark_unless_weak(node.value, weak.values);
            } else if (!node.key.is_nil()) { // a node in use once
                needs_clearing |= node.key.is_object();
            }
        }
        if (needs_clearing)
            to_clear_.push(table);
    }

    void traverse(vqClosure* closure) {
        if (closure->is_native())
            return mark_each(closure->native_upvalues());
        mark(closure->globals);
        mark(closure->proto);
        mark_each(closure->upvalues());
    }

    void traverse(vqProto* proto) {
        mark(proto->source);
        mark_each(proto->constants);
        mark_each(proto->upvalue_names);
        mark_each(proto->functions);
        for (const vqLocalVariable& local : proto->locals)
            mark(local.name);
    }

    void traverse(vqState* thread) {
        mark(thread->globals);
        mark_each(std::span(thread->stack.data(), thread->top));
        for (const vqCallRecord* call = &thread->calls[1]; call <= thread->cur_call; ++call)
            mark(call->closure);
        for (vqUpVal* open = thread->open_upvals; open != nullptr; open = open->next_open)
            mark(open);
        trim_stack(thread);
    }

    vqGlobalState& machine_;
    WorkList<vqTable> tables_;
    WorkList<vqClosure> closures_;
    WorkList<vqProto> protos_;
    WorkList<vqState> threads_;
    WorkList<vqTable> to_clear_; // traversed tables that may refer to what they did not mark
};

template <typename T>
void destroy(vqHeap& heap, T* object) {
    size_t size = sizeof(T);
    if constexpr (requires { object->size_in_bytes(); })
        size = object->size_in_bytes();
    std::destroy_at(object);
    heap.release(object, size);
}

void free_table(vqHeap& heap, vqTable* table) {
    heap.release_array(table->items());
    heap.release_array(table->own_nodes());
    destroy(heap, table);
}

[[gnu::always_inline]] inline void free_object(vqGlobalState& machine, vqObject* object) {
    vqHeap& heap = machine.heap;
    if (object->kind == vqKind::Table) [[likely]] // most of what scripts make and drop
        return free_table(heap, static_cast<vqTable*>(object));
    switch (object->kind) {
    case vqKind::String: // on no list but the string table's, which frees its own
        __builtin_unreachable();
    case vqKind::Table:
        return free_table(heap, static_cast<vqTable*>(object));
    case vqKind::Closure:
        return destroy(heap, static_cast<vqClosure*>(object));
    case vqKind::Userdata:
        return destroy(heap, static_cast<vqUserdata*>(object));
    case vqKind::Thread:
        heap.release_array(static_cast<vqState*>(object)->stack);
        return destroy(heap, static_cast<vqState*>(object));
    case vqKind::Proto:
        heap.refund(static_cast<vqProto*>(object)->charged_bytes);
        return destroy(heap, static_cast<vqProto*>(object));
    case vqKind::UpVal:
        return destroy(heap, static_cast<vqUpVal*>(object));
    }
}

void sweep_list(vqGlobalState& machine, vqObject** link) {
    while (vqObject* object = *link) {
        if (std::exchange(object->reached, false)) {
            link = &object->next;
        } else {
            *link = object->next;
            free_object(machine, object);
        }
    }
}

// Frees what is not marked, and unmarks the rest. The order of the lists decides which blocks the
// heap hands out next, and so the addresses that later objects get.
void sweep(vqGlobalState& machine) {
    sweep_list(machine, &machine.finalize_list);
    sweep_list(machine, &machine.all_userdata);
    vm_string_table_sweep(machine);
    sweep_list(machine, &machine.all_objects);
}

// Done before the sweep, so that the string table keeps the size which a busy script fills each
// time.
void shrink_buffers(vqGlobalState& machine) {
    const size_t buckets = machine.string_buckets.size();
    if (machine.string_count < buckets / 8 && buckets > MIN_STRING_BUCKETS)
        vm_string_table_resize(machine, buckets / 2);
    if (machine.concat_buf.size() > MIN_CONCAT_BUFFER)
        std::string().swap(machine.concat_buf);
}

} // namespace

void vm_collect_garbage(vqState* L) {
    vqGlobalState& machine = *L->global_state;
    shrink_buffers(machine);
    Marker marker(machine);
    marker.mark_roots(L);
    marker.propagate();

    // What is about to be finalised leaves weak values now, but stays a weak key until it is freed.
    marker.clear_unreached_values();
    const size_t awaiting_finalization = vm_gc_separate_userdata(machine);
    marker.mark_finalize_list();
    marker.propagate();
    marker.clear_unreached_values();
    marker.clear_unreached_keys();

    const size_t before_sweep = machine.heap.bytes_in_use();
    sweep(machine);

    // With more than half of all memory in use, collect before the rest is gone.
    const size_t in_use = machine.heap.bytes_in_use();
    machine.gc_threshold =
        std::min(2 * in_use - awaiting_finalization, (in_use + vqHeap::MAX_BYTES_IN_USE) / 2);
    machine.heap.after_collection(before_sweep - in_use, machine.gc_threshold);
    vm_gc_call_finalizers(L);
}

size_t vm_gc_separate_userdata(vqGlobalState& machine) {
    size_t bytes = 0;
    vqObject** destination = &machine.finalize_list;
    vqObject** link = &machine.all_userdata;
    while (auto* userdata = static_cast<vqUserdata*>(*link)) {
        if (userdata->reached || userdata->finalized ||
            vm_get_table_metamethod(machine, userdata->metatable, vqMetaEvent::Gc).is_nil()) {
            userdata->finalized |= !userdata->reached;
            link = &userdata->next;
            continue;
        }
        *link = userdata->next;
        userdata->next = std::exchange(*destination, userdata);
        destination = &userdata->next;
        bytes += userdata->size_in_bytes();
    }
    return bytes;
}

void vm_gc_call_finalizers(vqState* L) {
    vqGlobalState& machine = *L->global_state;
    const vqOverride no_hooks(L->hook_allowed, false);
    while (auto* userdata = static_cast<vqUserdata*>(machine.finalize_list)) {
        machine.finalize_list = userdata->next;
        userdata->next = std::exchange(machine.all_userdata, userdata);
        userdata->finalized = true;
        const vqValue finalizer =
            vm_get_table_metamethod(machine, userdata->metatable, vqMetaEvent::Gc);
        if (!finalizer.is_nil())
            vm_call_with(L, {finalizer, vqValue(userdata)}, 0);
    }
}

void vm_gc_free_all(vqGlobalState& machine) {
    sweep(machine);
    machine.heap.release_array(machine.string_buckets);
}
