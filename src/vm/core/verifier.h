// The check that every function passes before it can run.
//
// The interpreter tests no operand, so this is what keeps a damaged or hostile chunk inside its own
// frame, constants, upvalues and code.
#pragma once

#include "vm/core/objects.h"

bool vm_check_code(const vqProto& proto);

// In accepted code: the last instruction before `limit` that sets the register, passing over what
// forward jumps skip. The final RETURN when there is none.
vqInstruction vm_symbolic_execute(const vqProto& proto, int limit, int target_register);

// Whether the instruction takes its values up to the top that the call before it left.
bool vm_uses_open_top(vqInstruction word);
