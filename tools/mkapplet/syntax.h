// The tree that the parser makes of a program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vm/opcodes.h"

namespace mkapplet {

struct vqFunctionSyntax;

struct vqExpression {
    enum class Kind {
        Nil,
        Truth,      // True or False: `number`
        Number,     // `number`
        String,     // `text`
        Name,       // `text`
        Index,      // table, key
        Call,       // function, arguments...
        MethodCall, // object, name, arguments...
        FirstValue, // a call in parentheses
        Function,   // `function`
        Table,      // items and Fields
        Field,      // key, value
        Unary,      // `opcode` on one operand
        Binary,     // `opcode` on two
        Comparison, // `opcode` on two, perhaps `swapped`
        Join,       // two or more operands
        And,
        Or,
    };

    Kind kind = Kind::Nil;
    int line = 0;
    std::vector<vqExpression> operands;
    std::string text;
    double number = 0;
    vqOpcode opcode{};
    bool swapped = false;
    std::shared_ptr<vqFunctionSyntax> function;

    bool is_call() const { return kind == Kind::Call || kind == Kind::MethodCall; }
    bool is_number() const { return kind == Kind::Number || kind == Kind::Truth; }
    bool is_literal() const { return is_number() || kind == Kind::Nil || kind == Kind::String; }
};

struct vqStatement;
using vqBlock = std::vector<vqStatement>;

struct vqStatement {
    enum class Kind {
        Call,          // the one value
        Assign,        // `targets`, `values`
        Local,         // `names`, `values`
        LocalFunction, // one name, one value
        If,            // the condition, `body`, `otherwise`
        While,         // the condition, `body`
        Repeat,        // `body`, the condition if there is one
        For,           // one name; first, last and step; `body`
        ForIn,         // `names`, `values`, `body`
        Do,            // `body`
        Break,
        Continue,
        Return, // `values`
        Label,  // one name, as for Goto and Gosub
        Goto,
        Gosub,
        EndSub,
    };

    Kind kind = Kind::Do;
    int line = 0;
    std::vector<std::string> names;
    std::vector<vqExpression> targets;
    std::vector<vqExpression> values;
    vqBlock body;
    vqBlock otherwise;
};

struct vqFunctionSyntax {
    int line = 0; // 0 for the main program
    std::vector<std::string> parameters;
    bool takes_rest = false;
    vqBlock body;
};

// Its arguments are literals, or tables of them.
struct vqDeclarationSyntax {
    std::string kind;
    int line = 0;
    std::vector<vqExpression> arguments;
};

struct vqProgramSyntax {
    vqFunctionSyntax main;
    std::vector<vqDeclarationSyntax> declarations;
};

} // namespace mkapplet
