#include "function_code.h"

#include "vm/types.h"

namespace mkapplet {

namespace {

// The source name under which the player looks lines up in the applet's source ranges.
constexpr std::string_view MAIN_SOURCE = "?";

struct vqChunkWriter : vqByteWriter {
    std::endian order;

    void word(uint32_t value) { integer(value, order); }
    void number(double value) { integer(std::bit_cast<uint64_t>(value), order); }

    void string(std::string_view text) {
        word(text.size() + 1);
        put(text);
        u8(0);
    }

    template <typename T, typename Write>
    void array(const std::vector<T>& items, Write write) {
        word(items.size());
        for (const T& item : items)
            write(item);
    }

    void constant(const vqLiteral& literal) {
        if (const auto* value = std::get_if<double>(&literal)) {
            u8(VM_TYPE_NUMBER);
            number(*value);
        } else if (const auto* text = std::get_if<std::string>(&literal)) {
            u8(VM_TYPE_STRING);
            string(*text);
        } else {
            u8(VM_TYPE_NIL);
        }
    }

    // All that follows the source name.
    void function(const vqFunctionCode& code) {
        word(code.line_defined);
        u8(code.upvalue_names.size());
        u8(code.parameter_count);
        u8(code.takes_rest);
        u8(code.register_count);
        array(code.lines, [&](int line) { word(line); });
        array(code.locals, [&](const vqLocalName& local) {
            string(local.name);
            word(local.first_active);
            word(local.first_inactive);
        });
        array(code.upvalue_names, [&](const std::string& name) { string(name); });
        array(code.constants, [&](const vqLiteral& literal) { constant(literal); });
        array(code.functions, [&](const vqFunctionCode& nested) {
            word(0); // no source name of its own
            function(nested);
        });
        array(code.code, [&](vqInstruction instruction) { word(instruction); });
    }
};

} // namespace

vqBytes write_chunk(const vqFunctionCode& main, std::endian order) {
    vqChunkWriter out{{}, order};
    out.put(VM_CHUNK_SIGNATURE);
    out.u8(order == std::endian::little ? VM_CHUNK_LITTLE_ENDIAN : VM_CHUNK_BIG_ENDIAN);
    out.put(VM_CHUNK_SIZES);
    out.number(VM_CHUNK_TEST_NUMBER);
    out.string(MAIN_SOURCE);
    out.function(main);
    return std::move(out.bytes);
}

} // namespace mkapplet
