// The syntax tree to bytecode, in one pass and without optimising.
//
// Registers are used as a stack: the live locals lie at the bottom, in the order of their
// declaration, and an expression's temporaries above them. Between statements there are none.
#pragma once

#include <optional>
#include <span>

#include "function_code.h"
#include "syntax.h"

namespace mkapplet {

class vqGenerator {
public:
    static vqFunctionCode compile(const vqFunctionSyntax& main);

private:
    // The places of jumps that wait for their target.
    using Jumps = std::vector<int>;

    struct Scope {
        int first_register;
        int capture_count;
    };

    struct Loop {
        Jumps breaks;
        Jumps continues;
    };

    struct Variable {
        enum { Local, Upvalue, Global } kind;
        int index; // of the register, the upvalue or the name's constant
    };

    // Where an assignment stores: a variable, or the field `key` of the register `table`.
    struct Place {
        std::optional<Variable> variable;
        int table = 0;
        int key = 0;
    };

    vqGenerator(const vqFunctionSyntax& syntax, vqGenerator* parent);

    // generator.cpp: code, registers, constants and variables

    [[noreturn]] void fail(const std::string& message) const;
    int here() const { return std::ssize(function_.code); }
    int emit(vqInstruction instruction);
    void emit(vqOpcode opcode, int a, int b = 0, int c = 0);
    int emit_jump(int kind = VM_JUMP_PLAIN);
    void aim(const Jumps& jumps, int target);
    int reserve(int count = 1);
    int constant(const vqLiteral& literal);
    int local_count() const { return std::ssize(live_locals_); }
    void declare_local(const std::string& name);
    Scope open_scope() const;
    void close_captured(Scope scope);
    void drop_locals(Scope scope);
    Variable resolve(const std::string& name);
    std::optional<Variable> find_lexical(const std::string& name);

    // expressions.cpp

    int push(const vqExpression& expression);
    void push_adjusted(std::span<const vqExpression> values, int count);
    int push_all(std::span<const vqExpression> values);
    int in_register(const vqExpression& expression);
    int operand(const vqExpression& expression);
    void evaluate(const vqExpression& expression, int target);
    void branch(const vqExpression& condition, bool truth, Jumps& jumps);
    void call(const vqExpression& expression, int result_count, vqOpcode opcode = OP_CALL);
    void push_table(const vqExpression& table);
    void push_decider(const vqExpression& logical);
    void load_variable(Variable variable, int target);
    void load_truth(const vqExpression& comparison, int target);
    void load_closure(const vqFunctionSyntax& syntax, int target);

    // statements.cpp

    void statements(const vqBlock& block);
    void scoped(const vqBlock& block);
    void statement(const vqStatement& statement);
    void assignment(const vqStatement& statement);
    void store(const Place& place, int value);
    void if_statement(const vqStatement& statement);
    void loop(const vqStatement& statement);
    void loop_body(const vqBlock& body, Scope scope);
    void while_loop(const vqStatement& statement, Scope scope);
    void repeat_loop(const vqStatement& statement, Scope scope);
    void counting_loop(const vqStatement& statement, Scope scope);
    void iterating_loop(const vqStatement& statement, Scope scope);
    void emit_loop_jump(vqOpcode opcode, int first_register, int place, int target);
    Loop& innermost_loop();
    void return_statement(const vqStatement& statement);
    void label(const std::string& name);
    void jump_to_label(const vqStatement& statement);
    void resolve_labels();

    vqGenerator* parent_;
    vqFunctionCode function_;
    int line_;
    int free_register_ = 0;
    int most_locals_ = 0;
    int capture_count_ = 0;          // goes up whenever a closure takes one of the locals
    std::vector<int> live_locals_;   // by register, as indices into function_.locals
    std::vector<Variable> upvalues_; // as the parent knows them
    std::optional<Scope> outermost_; // the outermost open scope that is not the function's own
    std::vector<Loop> loops_;
    std::vector<std::pair<int, std::string>> label_jumps_;
};

} // namespace mkapplet
