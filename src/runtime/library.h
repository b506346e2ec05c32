// The register of command libraries.
//
// Each library has an open function, NAME_library_open, which app/ calls from
// the master table and which calls rt_register_library once. The register gives error messages a
// command's name as it is documented, and it writes the two name dumps.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "vm/vm.h"

// Makes the commands global functions and adds the constants. `name` and `commands` must last for
// the whole run. The constants may also come in several lots, through vm_register_constants.
void rt_register_library(vqState* L, std::string_view name, std::span<const vqLibReg> commands,
                         std::span<const vqConstantDef> constants = {});

// "DisplayBrush" for "displaybrush".
std::optional<std::string_view> rt_find_command_name(std::string_view name);

vqError rt_dump_commands(const std::string& file_name);
vqError rt_dump_constants(vqState* L, const std::string& file_name);

struct vqNamedConstant {
    std::variant<double, std::string> value;
    size_t length = 0; // characters used, with the "#"
};

// The constant that `text` begins with, written "#NAME".
vqResult<vqNamedConstant> rt_parse_constant_name(vqState* L, std::string_view text);
