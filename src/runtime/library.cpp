/*
 * Hands each library's commands and constants to the machine and remembers the commands, so that
 * names can be looked up and dumped later. Constants are not remembered here: the dump and the
 * parser ask the machine for them, and so also see those added by other ways.
 */
#include "runtime/library.h"

#include <algorithm>
#include <vector>

#include "base/text.h"
#include "platform/file.h"

namespace {

constexpr size_t MAX_CONSTANT_NAME = 64;

struct vqLibraryNode {
    std::string_view name;
    std::span<const vqLibReg> commands;
};

// In order of registration, which is also the order of searching and dumping. The entries only
// point at the callers' tables.
std::vector<vqLibraryNode> libraries;

bool begins_constant_name(char c) { return char_is_letter(c) || c == '_'; }

bool continues_constant_name(char c) {
    return begins_constant_name(c) || char_is_digit(c) || c == '$' || c == '!';
}

} // namespace

void rt_register_library(vqState* L, std::string_view name, std::span<const vqLibReg> commands,
                         std::span<const vqConstantDef> constants) {
    vm_open_library(L, commands);
    vm_register_constants(L, constants);
    libraries.push_back({name, commands});
}

std::optional<std::string_view> rt_find_command_name(std::string_view name) {
    // The first match wins, and the view returned points into the registered table, not at the
    // argument.
    for (const vqLibraryNode& library : libraries)
        for (const vqLibReg& command : library.commands)
            if (text_equal_nocase(command.name, name))
                return command.name;
    return std::nullopt;
}

vqError rt_dump_commands(const std::string& file_name) {
    std::string dump;
    for (const vqLibraryNode& library : libraries) {
        dump.append("::").append(library.name).append("\n");
        // The count comes before the names, so a library with two commands takes four lines: its
        // name after "::", 2, and the two commands.
        dump.append(std::to_string(library.commands.size())).append("\n");
        for (const vqLibReg& command : library.commands)
            dump.append(command.name).append("\n");
    }
    return file_write_all(file_name, bytes_of(dump.append("::end\n")));
}

vqError rt_dump_constants(vqState* L, const std::string& file_name) {
    std::string dump;
    // Each vm_next replaces the key on top by the next key and its value; the pop removes just the
    // value, as the key is needed to go on.
    if (vm_get_field(L, VM_REGISTRY_INDEX, "constants") == VM_TYPE_TABLE)
        for (vm_push_nil(L); vm_next(L, -2); vm_pop(L))
            dump.append(*vm_to_string(L, -2)).append("\n");
    // Takes off what vm_get_field pushed, which is there even when it is no table.
    vm_pop(L);
    return file_write_all(file_name, bytes_of(dump));
}

vqResult<vqNamedConstant> rt_parse_constant_name(vqState* L, std::string_view text) {
    if (!text.starts_with('#'))
        return ERR_WRONG_USAGE;
    // At most MAX_CONSTANT_NAME characters after the "#" are looked at; the rest of a longer name
    // is left unread.
    const std::string_view rest = text.substr(1, MAX_CONSTANT_NAME);
    if (rest.empty() || !begins_constant_name(rest[0]))
        return ERR_SYNTAX;
    // The name stops at the first character that cannot continue it: "#RED+1" gives RED, and a
    // length of 4 with the "#".
    const std::string_view name(rest.begin(),
                                std::ranges::find_if_not(rest, continues_constant_name));

    const std::optional<vqConstantValue> constant = vm_find_constant(L, name);
    if (!constant)
        return ERR_CONSTANT_NOT_FOUND;
    if (constant->text)
        return vqNamedConstant{std::string(*constant->text), name.size() + 1};
    return vqNamedConstant{constant->number, name.size() + 1};
}
