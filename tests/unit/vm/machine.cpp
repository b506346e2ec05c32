#include "machine.h"

namespace {

struct Assembler {
    std::endian order;
    vqByteWriter out;

    void put(uint32_t word) { out.integer(word, order); }
    void put(double number) { out.integer(std::bit_cast<uint64_t>(number), order); }

    void put(const std::string& text) {
        put(static_cast<uint32_t>(text.size() + 1));
        out.put(text);
        out.u8(0);
    }

    void put(const Local& local) {
        put(local.name);
        put(local.first_pc);
        put(local.end_pc);
    }

    void put(const Constant& constant) {
        constexpr vqType TAGS[] = {VM_TYPE_NIL, VM_TYPE_NUMBER, VM_TYPE_STRING};
        out.u8(TAGS[constant.index()]);
        if (const auto* number = std::get_if<double>(&constant))
            put(*number);
        else if (const auto* text = std::get_if<std::string>(&constant))
            put(*text);
    }

    template <typename T>
    void put(const std::vector<T>& list) {
        put(static_cast<uint32_t>(list.size()));
        for (const T& element : list)
            put(element);
    }

    void put(const Function& function) {
        function.source ? put(*function.source) : put(0u);
        put(function.line_defined);
        out.put(
            vqBytes{function.upvalues, function.parameters, function.vararg, function.registers});
        put(function.lines);
        put(function.locals);
        put(function.upvalue_names);
        put(function.constants);
        put(function.nested);
        put(function.code);
    }
};

} // namespace

vqBytes assemble(const Function& main, std::endian order) {
    Assembler assembler{order};
    assembler.out.put(vqBytes{0x1B, 'V', 'Q', 'B', order == std::endian::little});
    assembler.out.put(vqBytes{4, 4, 4, 6, 8, 9, 9, 8});
    assembler.put(31415926.535897933);
    assembler.put(main);
    return assembler.out.bytes;
}

std::string failure(vqError error) { return "error " + std::to_string(error); }

Machine::Machine() {
    vm_embedder = {};
    rt_quit_flag = vm_call_trace = false;
    rt_last_error = VQ_OK;
}

Machine::~Machine() { vm_close(L); }

void Machine::push(const Constant& constant) {
    if (const auto* number = std::get_if<double>(&constant))
        vm_push_number(L, *number);
    else if (const auto* text = std::get_if<std::string>(&constant))
        vm_push_string(L, *text);
    else
        vm_push_nil(L);
}

void Machine::load(const Function& function) { ASSERT_EQ(vm_load(L, assemble(function)), VQ_OK); }

void Machine::define(std::string_view name, vqNativeFunction command) {
    vm_push_cclosure(L, command);
    vm_set_field(L, VM_GLOBALS_INDEX, name);
}

void Machine::define(std::string_view name, const Function& function) {
    load(function);
    vm_set_field(L, VM_GLOBALS_INDEX, name);
}

void Machine::give_metamethod(std::string_view event) {
    vm_new_table(L);
    vm_insert(L, -2);
    vm_set_field(L, -2, event);
    vm_set_metatable(L, -2);
}

std::string Machine::describe(int index) {
    if (vm_type(L, index) == VM_TYPE_NUMBER)
        return vm_number_to_text(vm_to_number(L, index));
    if (vm_type(L, index) == VM_TYPE_STRING)
        return "'" + std::string(*vm_to_string(L, index)) + "'";
    return std::string(vm_typename(vm_type(L, index)));
}

std::string Machine::run(const Function& function) {
    load(function);
    vm_insert(L, 1);
    if (const vqError error = vm_pcall(L, vm_get_top(L) - 1, ALL))
        return failure(error);
    std::string results;
    for (int index = 1; index <= vm_get_top(L); ++index)
        results += (index > 1 ? " " : "") + describe(index);
    vm_set_top(L, 0);
    return results;
}

void Machine::forbid_shortcuts() {
    vm_set_hook(
        L, [](vqState*, vqDebugRecord&) {}, VM_HOOK_CALL, 0);
}
