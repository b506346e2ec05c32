// Tokens to a syntax tree, by recursive descent. Constants are replaced by their values here.
#pragma once

#include "lexer.h"
#include "syntax.h"

namespace mkapplet {

vqProgramSyntax parse_program(std::vector<vqToken> tokens);

} // namespace mkapplet
