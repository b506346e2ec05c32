// Reads a precompiled chunk: a header, then the main function with the others nested in it.
//
// Nothing is allocated on the word of a count, and nesting takes no native stack, so what a chunk
// can cost is bounded by its length.
#include "base/numbers.h"
#include "vm/core/collector.h"
#include "vm/core/function.h"
#include "vm/core/string_table.h"
#include "vm/core/verifier.h"
#include "vm/vm.h"

namespace {

template <typename... Vectors>
size_t bytes_held(const Vectors&... vectors) {
    return (std::span(vectors).size_bytes() + ...);
}

class ChunkReader {
public:
    ChunkReader(vqState* state, vqByteView chunk) : L(state), input_(chunk) {}

    vqProto* read_chunk() {
        read_header();
        begin_function(vm_new_lstring(L, ""));
        vqProto* main = unfinished_.front().proto;
        while (!unfinished_.empty()) {
            const auto [proto, nested_count] = unfinished_.back();
            if (std::ssize(proto->functions) < nested_count)
                proto->functions.push_back(begin_function(proto->source));
            else
                finish_function(*proto);
        }
        return main;
    }

private:
    struct Unfinished {
        vqProto* proto;
        int32_t nested_count;
    };

    void require(bool condition, vqError error) {
        if (!condition)
            vm_raise_error(L, error);
    }

    template <std::unsigned_integral T>
    T read() {
        const T value = input_.integer<T>(order_);
        require(!input_.failed(), ERR_UNEXPECTED_EOF);
        return value;
    }

    double read_number() { return std::bit_cast<double>(read<uint64_t>()); }

    int32_t read_count() {
        const auto count = static_cast<int32_t>(read<uint32_t>());
        require(count >= 0, ERR_BYTECODE_INTEGER);
        return count;
    }

    // Its length counts a closing NUL, so 0 means that there is none.
    vqString* read_string(vqString* fallback = nullptr) {
        const std::string_view text = text_of(input_.take(read<uint32_t>()));
        require(!input_.failed(), ERR_UNEXPECTED_EOF);
        if (text.empty() && fallback != nullptr)
            return fallback;
        return vm_new_lstring(L, text.substr(0, text.size() - 1));
    }

    vqValue read_constant() {
        switch (read<uint8_t>()) {
        case VM_TYPE_NIL:
            return vqValue::nil();
        case VM_TYPE_NUMBER:
            return vqValue::number(read_number());
        case VM_TYPE_STRING:
            return vqValue(read_string());
        default:
            vm_raise_error(L, ERR_BYTECODE_CONSTANT);
        }
    }

    template <typename T, typename ReadElement>
    void read_list(std::vector<T>& list, int32_t count, ReadElement read_element) {
        while (std::ssize(list) < count)
            list.push_back(read_element());
        list.shrink_to_fit();
    }

    void read_header() {
        for (uint8_t expected : bytes_of(VM_CHUNK_SIGNATURE))
            require(read<uint8_t>() == expected, ERR_BYTECODE_SIGNATURE);
        order_ = read<uint8_t>() == VM_CHUNK_LITTLE_ENDIAN ? std::endian::little : std::endian::big;
        for (uint8_t expected : VM_CHUNK_SIZES)
            require(read<uint8_t>() == expected, ERR_BYTECODE_TYPE_SIZES);
        require(to_int32(read_number()) == to_int32(VM_CHUNK_TEST_NUMBER),
                ERR_BYTECODE_NUMBER_FORMAT);
    }

    // Everything that stands before the nested functions.
    vqProto* begin_function(vqString* default_source) {
        vqProto* proto = vm_new_object<vqProto>(*L->global_state, L->global_state->all_objects);
        proto->source = read_string(default_source);
        proto->line_defined = read_count();
        proto->upvalue_count = read<uint8_t>();
        proto->parameter_count = read<uint8_t>();
        proto->is_vararg = read<uint8_t>();
        proto->register_count = read<uint8_t>();
        read_list(proto->lines, read_count(), [this] { return read<uint32_t>(); });
        read_list(proto->locals, read_count(), [this] {
            return vqLocalVariable{read_string(), read_count(), read_count()};
        });
        const int32_t name_count = read_count();
        require(name_count == 0 || name_count == proto->upvalue_count, ERR_BYTECODE_UPVALUES);
        read_list(proto->upvalue_names, name_count, [this] { return read_string(); });
        read_list(proto->constants, read_count(), [this] { return read_constant(); });
        unfinished_.push_back({proto, read_count()});
        return proto;
    }

    void finish_function(vqProto& proto) {
        read_list(proto.code, read_count(), [this] { return read<vqInstruction>(); });
        require(vm_check_code(proto), ERR_BAD_BYTECODE);
        proto.ops = vm_decode(proto);
        proto.charged_bytes = bytes_held(proto.code, proto.ops, proto.lines, proto.constants,
                                         proto.functions, proto.locals, proto.upvalue_names);
        L->global_state->heap.charge(proto.charged_bytes);
        unfinished_.pop_back();
    }

    vqState* L;
    vqByteReader input_;
    std::endian order_ = std::endian::big;
    std::vector<Unfinished> unfinished_;
};

} // namespace

vqError vm_load(vqState* L, vqByteView chunk) {
    return vm_run_protected(L, [&] {
        vqProto* proto = ChunkReader(L, chunk).read_chunk();
        vqClosure* closure = vm_new_script_closure(L, proto, L->globals.as_table());
        for (vqUpVal*& upvalue : closure->upvalues())
            upvalue = vm_new_closed_upvalue(L);
        vm_push_object(L, vqValue(closure));
        vm_gc_check(L);
    });
}
