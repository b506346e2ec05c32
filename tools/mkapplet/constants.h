// Values that are known while compiling.
#pragma once

#include <optional>

#include "syntax.h"

namespace mkapplet {

// The player's constant of this name, as a literal. The player's own libraries are asked.
std::optional<vqExpression> player_constant(const std::string& name);

// Works an expression out to a literal, or to a table of literals.
vqExpression evaluate_constant(vqExpression expression);

} // namespace mkapplet
