// One compiled function, and its form as a chunk.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "vm/opcodes.h"

namespace mkapplet {

using vqLiteral = std::variant<std::monostate, double, std::string>;

struct vqLocalName {
    std::string name;
    int first_active = 0;
    int first_inactive = 0;
};

struct vqFunctionCode {
    int line_defined = 0;
    int parameter_count = 0;
    bool takes_rest = false;
    int register_count = 1;
    std::vector<vqInstruction> code;
    std::vector<int> lines;
    std::vector<vqLocalName> locals;
    std::vector<std::string> upvalue_names;
    std::vector<vqLiteral> constants;
    std::vector<vqFunctionCode> functions;
    std::map<std::string, int> labels; // not part of a chunk; an applet lists the main function's
};

vqBytes write_chunk(const vqFunctionCode& main, std::endian order);

} // namespace mkapplet
