#include "vm/debug.h"

#include "base/text.h"
#include "vm/core/function.h"
#include "vm/core/indices.h"
#include "vm/core/naming.h"
#include "vm/embedder.h"
#include "vm/vm.h"

namespace {

constexpr size_t SHORT_SOURCE_SIZE = 60; // with a closing NUL

std::string vm_chunk_id(std::string_view source) {
    if (source.starts_with('='))
        return std::string(source.substr(1, SHORT_SOURCE_SIZE - 1));
    if (source.starts_with('@')) {
        constexpr size_t ROOM = SHORT_SOURCE_SIZE - 8;
        const std::string path(source.substr(1));
        return path.size() > ROOM ? "..." + path.substr(path.size() - ROOM) : path;
    }
    constexpr size_t ROOM = SHORT_SOURCE_SIZE - 17;
    const std::string shown(source.substr(0, std::min(source.find('\n'), ROOM)));
    return "[string \"" + shown + (shown.size() < source.size() ? "...\"]" : "\"]");
}

int32_t current_line(const vqCallRecord& call) {
    if (!call.is_script() || call.current_pc() < 0)
        return VM_NO_LINE;
    return call.proto().line_at(call.current_pc());
}

// Null for a lost tail call, and for a level that has been left.
const vqCallRecord* call_of(const vqState* L, const vqDebugRecord& record) {
    const bool exists = record.call_index > 0 && record.call_index <= L->cur_call - L->calls.get();
    return exists ? &L->calls[record.call_index] : nullptr;
}

void set_source(vqDebugRecord& record, std::string_view what, std::string_view source,
                int32_t line_defined) {
    record.what = what;
    record.source = text_until_nul(source);
    record.short_source = vm_chunk_id(record.source);
    record.line_defined = line_defined;
}

void describe_source(vqDebugRecord& record, const vqClosure* closure) {
    if (closure->is_native())
        return set_source(record, "C", "=[C]", VM_NO_LINE);
    const vqProto& proto = *closure->proto;
    set_source(record, proto.line_defined == 0 ? "main" : "Velquorin", proto.source->text(),
               proto.line_defined);
}

void describe_lost_tail_call(vqDebugRecord& record) {
    set_source(record, "tail", "=(tail call)", VM_NO_LINE);
    record.name = record.name_what = "";
    record.current_line = VM_NO_LINE;
    record.upvalue_count = 0;
}

std::optional<vqValueName> name_in_caller(const vqCallRecord* call) {
    if (call == nullptr || call->lost_tail_calls > 0)
        return std::nullopt;
    const vqCallRecord& caller = call[-1];
    if (!caller.is_script() || caller.current_pc() < 0)
        return std::nullopt;
    const vqInstruction word = caller.proto().code[caller.current_pc()];
    if (vm_opcode(word) != OP_CALL && vm_opcode(word) != OP_TAILCALL)
        return std::nullopt;
    return vm_object_name(caller, vm_operand_a(word));
}

std::optional<vqValueName> name_in_globals(const vqState* L, vqValue function) {
    const std::span<vqNode> nodes = L->globals.as_table()->own_nodes();
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        if (node->value.is_identical(function) && node->key.is_string())
            return vqValueName{node->key.as_string()->text(), "global"};
    return std::nullopt;
}

void describe_name(vqState* L, vqDebugRecord& record, vqClosure* closure,
                   const vqCallRecord* call) {
    std::optional<vqValueName> found = name_in_caller(call);
    if (!found)
        found = name_in_globals(L, vqValue(closure));
    record.name = found ? std::optional(found->name) : std::nullopt;
    record.name_what = found ? found->kind : "";
}

bool fill_debug_record(vqState* L, std::string_view options, vqDebugRecord& record,
                       vqClosure* closure, const vqCallRecord* call) {
    bool all_known = true;
    for (char option : options) {
        if (option == 'S')
            describe_source(record, closure);
        else if (option == 'l')
            record.current_line = call != nullptr ? current_line(*call) : VM_NO_LINE;
        else if (option == 'u')
            record.upvalue_count = closure->upvalue_count;
        else if (option == 'n')
            describe_name(L, record, closure, call);
        else if (option != 'f')
            all_known = false;
    }
    return all_known;
}

// A chunk may name more locals than its function has registers.
vqString* local_name(const vqCallRecord* call, int number) {
    if (call == nullptr || !call->is_script() || number > call->closure->register_count)
        return nullptr;
    return vm_local_name(call->proto(), number, call->current_pc());
}

} // namespace

void vm_raise_error(vqState* L, vqError error) {
    vm_error_line = current_line(*L->cur_call);
    vm_cover_frame(L);
    if (vm_embedder.name_failing_function != nullptr)
        vm_embedder.name_failing_function(L);
    vm_throw(L, error);
}

bool vm_get_stack(vqState* L, int level, vqDebugRecord& record) {
    const vqCallRecord* first = L->calls.get();
    const vqCallRecord* call = L->cur_call;
    int64_t remaining = level;
    for (; remaining > 0 && call > first; --call)
        remaining -= int64_t{1} + call->lost_tail_calls;
    if (remaining > 0 || call == first)
        return false;
    record.call_index = remaining < 0 ? 0 : static_cast<int32_t>(call - first);
    return true;
}

bool vm_get_info(vqState* L, std::string_view options, vqDebugRecord& record) {
    const vqCallRecord* call = nullptr;
    vqClosure* closure = nullptr;
    if (options.starts_with('>')) {
        options.remove_prefix(1);
        if (!vm_value_at(L, -1).is_function())
            vm_raise_error(L, ERR_FUNCTION_EXPECTED);
        closure = vm_pop_value(L).as_function();
    } else if ((call = call_of(L, record)) != nullptr) {
        closure = call->closure;
    }

    if (options.find('f') != options.npos)
        vm_push_object(L, closure != nullptr ? vqValue(closure) : vqValue::nil());
    if (closure != nullptr)
        return fill_debug_record(L, options, record, closure, call);
    describe_lost_tail_call(record);
    return true;
}

std::optional<std::string_view> vm_get_local(vqState* L, const vqDebugRecord& record, int number) {
    const vqCallRecord* call = call_of(L, record);
    vqString* name = local_name(call, number);
    if (name == nullptr)
        return std::nullopt;
    vm_push_object(L, call->base[number - 1]);
    return name->text();
}

std::optional<std::string_view> vm_set_local(vqState* L, const vqDebugRecord& record, int number) {
    const vqValue value = vm_pop_value(L);
    const vqCallRecord* call = call_of(L, record);
    vqString* name = local_name(call, number);
    if (name == nullptr || name->text().starts_with('(')) // the compiler's own, such as a limit
        return std::nullopt;
    call->base[number - 1] = value;
    return name->text();
}
