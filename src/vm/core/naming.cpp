/*
 * Traces a register back to the word the script used for it, for use in error texts. A local
 * variable active at the current instruction wins; otherwise the instruction that set the register
 * decides. Only script functions can give names, since the search needs a prototype.
 */
#include "vm/core/naming.h"

#include "base/text.h"
#include "vm/core/function.h"
#include "vm/core/verifier.h"

namespace {

// A key held in a register, or a constant that is no string, gives "?".
std::string_view key_name(const vqProto& proto, int operand) {
    if (vm_is_constant_operand(operand))
        if (const vqValue key = proto.constants[vm_operand_constant(operand)]; key.is_string())
            return key.as_string()->text();
    return "?";
}

} // namespace

std::optional<vqValueName> vm_object_name(const vqCallRecord& call, int source_register) {
    if (!call.is_script())
        return std::nullopt;
    const vqProto& proto = call.proto();
    // Locals are counted from 1, so register 0 is asked for as local 1.
    if (vqString* local = vm_local_name(proto, source_register + 1, call.current_pc()))
        return vqValueName{local->text(), "local"};

    const vqInstruction setter = vm_symbolic_execute(proto, call.current_pc(), source_register);
    switch (vm_opcode(setter)) {
    case OP_GETGLOBAL:
        return vqValueName{proto.constants[vm_operand_bx(setter)].as_string()->text(), "global"};
    case OP_MOVE:
        // Following copies only to lower registers makes the recursion end: register 5 copied from
        // 2 takes the name of 2, but 2 copied from 5 gets none.
        if (vm_operand_b(setter) < vm_operand_a(setter))
            return vm_object_name(call, vm_operand_b(setter));
        return std::nullopt;
    case OP_GETTABLE:
        return vqValueName{key_name(proto, vm_operand_c(setter)), "field"};
    case OP_SELF:
        return vqValueName{key_name(proto, vm_operand_c(setter)), "method"};
    default:
        return std::nullopt;
    }
}

void vm_type_error(vqState* L, std::optional<int> source_register, vqError error,
                   std::string_view suffix) {
    const auto found =
        source_register ? vm_object_name(*L->cur_call, *source_register) : std::nullopt;
    // Copies the name, so the suffix is added to a separate string and not to the script's own.
    std::string text(found ? text_until_nul(found->name) : "??");
    vm_raise_error(L, error_with_text(error, text.append(suffix)));
}
