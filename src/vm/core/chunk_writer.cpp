// Writes a script function as the chunk that chunk_reader.cpp reads.
#include "vm/core/indices.h"
#include "vm/vm.h"

namespace {

class ChunkWriter {
public:
    vqBytes write_chunk(const vqProto& main) && {
        write_header();
        begin_function(main, nullptr);
        while (!unfinished_.empty()) {
            auto& [proto, nested_written] = unfinished_.back();
            if (nested_written < proto->functions.size()) {
                begin_function(*proto->functions[nested_written++], proto->source);
            } else {
                write_list(proto->code, [this](vqInstruction word) { output_.le32(word); });
                unfinished_.pop_back();
            }
        }
        return std::move(output_.bytes);
    }

private:
    struct Unfinished {
        const vqProto* proto;
        size_t nested_written;
    };

    void write_number(double number) {
        output_.integer(std::bit_cast<uint64_t>(number), std::endian::little);
    }

    void write_string(vqString* string) {
        output_.le32(string->length + 1);
        output_.put(string->text());
        output_.u8('\0');
    }

    void write_constant(vqValue constant) {
        output_.u8(constant.type());
        if (constant.is_number())
            write_number(constant.as_number());
        else if (constant.is_string())
            write_string(constant.as_string());
    }

    template <typename T, typename WriteElement>
    void write_list(const std::vector<T>& list, WriteElement write_element) {
        output_.le32(list.size());
        for (const T& element : list)
            write_element(element);
    }

    void write_header() {
        for (uint8_t byte : bytes_of(VM_CHUNK_SIGNATURE))
            output_.u8(byte);
        output_.u8(VM_CHUNK_LITTLE_ENDIAN);
        output_.put(VM_CHUNK_SIZES);
        write_number(VM_CHUNK_TEST_NUMBER);
    }

    // Everything that stands before the nested functions.
    void begin_function(const vqProto& proto, const vqString* parent_source) {
        if (proto.source == parent_source)
            output_.le32(0);
        else
            write_string(proto.source);
        output_.le32(proto.line_defined);
        output_.u8(proto.upvalue_count);
        output_.u8(proto.parameter_count);
        output_.u8(proto.is_vararg);
        output_.u8(proto.register_count);
        write_list(proto.lines, [this](int32_t line) { output_.le32(line); });
        write_list(proto.locals, [this](const vqLocalVariable& local) {
            write_string(local.name);
            output_.le32(local.first_pc);
            output_.le32(local.end_pc);
        });
        write_list(proto.upvalue_names, [this](vqString* name) { write_string(name); });
        write_list(proto.constants, [this](vqValue constant) { write_constant(constant); });
        output_.le32(proto.functions.size());
        unfinished_.push_back({&proto, 0});
    }

    vqByteWriter output_;
    std::vector<Unfinished> unfinished_;
};

} // namespace

vqResult<vqBytes> vm_dump(vqState* L, int function) {
    const vqClosure* closure = vm_script_function_at(L, function);
    if (closure == nullptr)
        return ERR_NOT_A_USER_FUNCTION;
    return ChunkWriter().write_chunk(*closure->proto);
}
