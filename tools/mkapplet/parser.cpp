/*
 * Builds the syntax tree by recursive descent, reading the tokens from left to right without going
 * back. Statements call for expressions and blocks, and function expressions call for blocks
 * again; what decides between two readings is the next token or the one after it, and in some
 * places whether it stands on the same line. Constants are put in by value while parsing, so a
 * constant has to be defined above its use. Declarations are collected apart from the statements
 * of the main function. The first error throws and ends the parse.
 */
#include "parser.h"

#include <algorithm>
#include <map>

#include "constants.h"

namespace mkapplet {

namespace {

using Expression = vqExpression::Kind;
using Statement = vqStatement::Kind;
using Token = vqToken::Kind;

// To, Step, In and Label are keywords only where no name could stand.
constexpr std::string_view KEYWORDS[] = {
    "and",   "or",       "not",   "nil",     "true",    "false",  "function", "local",
    "if",    "then",     "for",   "while",   "repeat",  "do",     "break",    "goto",
    "gosub", "continue", "const", "declare", "include", "return", "endsub"};
constexpr std::string_view BLOCK_ENDS[] = {"endfunction", "elseif", "else",    "endif", "next",
                                           "wend",        "until",  "forever", "enddo"};

// From loosest to tightest; expression() compares the values, so the order is the grammar. ANY
// lies below every operator and serves as the limit that takes them all. NOT and SIGN belong to
// the prefix operators and place these among the others: "not a = b" negates the comparison, while
// "-a * b" negates a alone.
enum Precedence {
    ANY,
    OR,
    AND,
    NOT,
    COMPARE,
    JOIN,
    BIT_OR,
    BIT_XOR,
    BIT_AND,
    SHIFT,
    SUM,
    PRODUCT,
    SIGN,
    POWER
};

struct vqOperator {
    std::string_view text;
    Precedence precedence;
    Expression kind;
    vqOpcode opcode{};
};

// Several symbols share an opcode, and binary() tells them apart by their text. Or, And and Join
// carry no opcode; their kind says enough.
constexpr vqOperator OPERATORS[] = {
    {"or", OR, Expression::Or},
    {"and", AND, Expression::And},
    {"=", COMPARE, Expression::Comparison, OP_EQ},
    {"<>", COMPARE, Expression::Comparison, OP_EQ},
    {"<", COMPARE, Expression::Comparison, OP_LT},
    {">", COMPARE, Expression::Comparison, OP_LT},
    {"<=", COMPARE, Expression::Comparison, OP_LE},
    {">=", COMPARE, Expression::Comparison, OP_LE},
    {"..", JOIN, Expression::Join},
    {"|", BIT_OR, Expression::Binary, OP_OR},
    {"~", BIT_XOR, Expression::Binary, OP_XOR},
    {"&", BIT_AND, Expression::Binary, OP_AND},
    {"<<", SHIFT, Expression::Binary, OP_LSH},
    {">>", SHIFT, Expression::Binary, OP_RSH},
    {"+", SUM, Expression::Binary, OP_ADD},
    {"-", SUM, Expression::Binary, OP_SUB},
    {"*", PRODUCT, Expression::Binary, OP_MUL},
    {"/", PRODUCT, Expression::Binary, OP_DIV},
    {"\\", PRODUCT, Expression::Binary, OP_DIVINT},
    {"%", PRODUCT, Expression::Binary, OP_MOD},
    {"^", POWER, Expression::Binary, OP_POW},
};

bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::ranges::find(words, word) != words.end();
}

template <typename... Operands>
vqExpression node(Expression kind, int line, Operands&&... operands) {
    vqExpression result{kind, line};
    (result.operands.push_back(std::forward<Operands>(operands)), ...);
    return result;
}

vqExpression unary(vqOpcode opcode, vqExpression operand) {
    // A negated literal becomes a plain number, so "-5" needs no operation. In "-2^2" the operand
    // is already the power, not a number, so the sign stays an operation on 4 and gives -4.
    if (opcode == OP_UNM && operand.kind == Expression::Number) {
        operand.number = -operand.number;
        return operand;
    }
    vqExpression result = node(Expression::Unary, operand.line, std::move(operand));
    result.opcode = opcode;
    return result;
}

vqExpression binary(const vqOperator& op, int line, vqExpression left, vqExpression right) {
    // A chain is kept as one node: "a .. b .. c" first gives a Join of two, which then takes c as
    // its third operand.
    if (op.kind == Expression::Join && left.kind == Expression::Join) {
        left.operands.push_back(std::move(right));
        return left;
    }
    vqExpression result = node(op.kind, line, std::move(left), std::move(right));
    result.opcode = op.opcode;
    // The operands stay in source order, and the flag says that the comparison is meant the other
    // way round: "a > b" is a less-than with a and b swapped. "<>" becomes the negation of an
    // equality.
    result.swapped = op.text == ">" || op.text == ">=";
    return op.text == "<>" ? unary(OP_NOT, std::move(result)) : result;
}

class vqParser {
public:
    explicit vqParser(std::vector<vqToken> tokens) : tokens_(std::move(tokens)) {}

    vqProgramSyntax program() {
        vqProgramSyntax result;
        while (peek().kind != Token::End) {
            if (accept("declare"))
                result.declarations.push_back(declaration());
            else
                add_statement(result.main.body);
        }
        return result;
    }

private:
    // Tokens

    const vqToken& peek(size_t ahead = 0) const {
        // Looking beyond the end gives the last token, so the list must not be empty and should
        // end in an End. advance() has no such stop; its callers first make sure that the token is
        // a different one, so the position stays on the End.
        return tokens_[std::min(position_ + ahead, tokens_.size() - 1)];
    }

    const vqToken& advance() { return tokens_[position_++]; }

    bool at(std::string_view text, size_t ahead = 0) const {
        const vqToken& token = peek(ahead);
        return (token.kind == Token::Word || token.kind == Token::Symbol) && token.text == text;
    }

    // Compares with the token taken last, so at least one must have been taken. After an
    // expression that runs over several lines, it is the last of them that counts.
    bool on_same_line() const { return peek().line == tokens_[position_ - 1].line; }

    bool at_block_end() const {
        return peek().kind == Token::End ||
               (peek().kind == Token::Word && is_one_of(peek().text, BLOCK_ENDS));
    }

    bool at_name() const {
        return peek().kind == Token::Word && !is_one_of(peek().text, KEYWORDS) && !at_block_end();
    }

    bool accept(std::string_view text) { return at(text) && (advance(), true); }
    bool accept_on_line(std::string_view text) { return on_same_line() && accept(text); }

    [[noreturn]] void expected(const std::string& what) const {
        throw vqCompileError(peek().line, "expected " + what + ", found '" + peek().text + "'");
    }

    void expect(const std::string& text) {
        if (!accept(text))
            expected("'" + text + "'");
    }

    std::string name() {
        if (!at_name())
            expected("a name");
        return advance().text;
    }

    std::vector<std::string> names() {
        std::vector<std::string> result;
        do
            result.push_back(name());
        while (accept(","));
        return result;
    }

    // Expressions

    // Any word, keywords too, as a string.
    vqExpression field_name() {
        if (peek().kind != Token::Word)
            expected("a field's name");
        // The initialisers run in their order, so the line is read before advance() moves on to
        // the next token.
        return {.kind = Expression::String, .line = peek().line, .text = advance().text};
    }

    vqExpression variable() {
        return {.kind = Expression::Name, .line = peek().line, .text = name()};
    }

    std::vector<vqExpression> expressions() {
        std::vector<vqExpression> result;
        do
            result.push_back(expression());
        while (accept(","));
        return result;
    }

    // Takes the operators that bind tighter than `limit`.
    vqExpression expression(Precedence limit = ANY) {
        // An operator's right side is read with its own precedence as the limit and so leaves
        // equals to this loop: "a - b - c" becomes "(a - b) - c". For a power the limit is SIGN,
        // one step lower, so the right side takes further powers itself: "2 ^ 3 ^ 2" is 2 ^ 9 =
        // 512.
        vqExpression left = operand();
        for (;;) {
            const auto* op = std::ranges::find_if(
                OPERATORS, [&](const vqOperator& candidate) { return at(candidate.text); });
            if (op == std::end(OPERATORS) || op->precedence <= limit)
                return left;
            const int line = advance().line;
            vqExpression right = expression(op->precedence == POWER ? SIGN : op->precedence);
            left = binary(*op, line, std::move(left), std::move(right));
        }
    }

    vqExpression operand() {
        const int line = peek().line;
        if (peek().kind == Token::Number)
            return {.kind = Expression::Number, .line = line, .number = advance().number};
        if (peek().kind == Token::String)
            return {.kind = Expression::String, .line = line, .text = advance().text};
        if (peek().kind == Token::Constant)
            return constant(advance());
        if (at("true") || at("false"))
            return {.kind = Expression::Truth,
                    .line = line,
                    .number = 1.0 * (advance().text == "true")};
        if (accept("nil"))
            return node(Expression::Nil, line);
        if (accept("not"))
            return unary(OP_NOT, expression(NOT));
        if (accept("-"))
            return unary(OP_UNM, expression(SIGN));
        if (accept("~"))
            return unary(OP_BNOT, expression(SIGN));
        if (accept("function"))
            return function({});
        return at("{") ? table() : suffixed();
    }

    vqExpression constant(const vqToken& token) const {
        const auto own = constants_.find(token.text);
        auto value = own != constants_.end() ? own->second : player_constant(token.text);
        if (!value)
            throw vqCompileError(token.line, "unknown constant #" + token.text);
        // The value carries the line of its definition; an error in the expression should point to
        // where the constant is used.
        value->line = token.line;
        return *value;
    }

    vqExpression primary() {
        if (at_name())
            return variable();
        if (!accept("("))
            expected("a value or a statement");
        vqExpression inner = expression();
        expect(")");
        // Parentheses cut a call down to one value: "(f())" gives the first result, where a bare
        // "f()" may give several.
        return inner.is_call() ? node(Expression::FirstValue, inner.line, std::move(inner)) : inner;
    }

    vqExpression suffixed() {
        vqExpression result = primary();
        // A "(" or "[" on a new line does not continue the expression. Otherwise the line "x = y"
        // followed by a line "(f)()" would become a call of y. A "." or ":" cannot begin a
        // statement, so these may follow on the next line.
        for (;;) {
            const int line = peek().line;
            if (accept(".")) {
                result = node(Expression::Index, line, std::move(result), field_name());
            } else if (accept_on_line("[")) {
                result = node(Expression::Index, line, std::move(result), expression());
                expect("]");
            } else if (accept(":")) {
                result = node(Expression::MethodCall, line, std::move(result), field_name());
                expect("(");
                add_arguments(result);
            } else if (accept_on_line("(")) {
                result = node(Expression::Call, line, std::move(result));
                add_arguments(result);
            } else {
                return result;
            }
        }
    }

    void add_arguments(vqExpression& call) {
        if (!at(")"))
            std::ranges::move(expressions(), std::back_inserter(call.operands));
        expect(")");
    }

    vqExpression table() {
        vqExpression result = node(Expression::Table, advance().line);
        // The test at the top of the loop also lets a comma stand before the closing brace.
        while (!at("}")) {
            result.operands.push_back(table_entry());
            if (!accept(","))
                break;
        }
        expect("}");
        return result;
    }

    // The key is recognised before an expression is tried, because "=" is also the comparison: "{x
    // = 1}" sets the field x, and "{(x = 1)}" holds the result of comparing.
    vqExpression table_entry() {
        vqExpression key;
        if (accept("[")) {
            key = expression();
            expect("]");
        } else if (peek().kind == Token::Word && at("=", 1)) {
            key = field_name();
        } else {
            return expression();
        }
        expect("=");
        return node(Expression::Field, key.line, std::move(key), expression());
    }

    // From the parameter list on.
    vqExpression function(std::vector<std::string> parameters) {
        auto syntax = std::make_shared<vqFunctionSyntax>(peek().line, std::move(parameters));
        expect("(");
        // After "..." no further parameter is looked for, so it can stand only at the end of the
        // list.
        for (bool more = !at(")"); more; more = !syntax->takes_rest && accept(",")) {
            if (accept("..."))
                syntax->takes_rest = true;
            else
                syntax->parameters.push_back(name());
        }
        expect(")");
        syntax->body = block_until("endfunction");
        return {.kind = Expression::Function, .line = syntax->line, .function = syntax};
    }

    // Statements

    vqBlock block(bool ends_with_line = false) {
        vqBlock result;
        // Leaves the word that ends the block for the caller, who knows which one fits. With
        // ends_with_line, a token on a new line ends it too.
        while (!at_block_end() && (!ends_with_line || on_same_line()))
            add_statement(result);
        return result;
    }

    vqBlock block_until(const std::string& end) {
        vqBlock result = block();
        expect(end);
        return result;
    }

    void add_statement(vqBlock& block) {
        // A constant leaves nothing in the block and is not bound to it: defined within a
        // function, it holds for the rest of the text.
        if (accept("const")) {
            define_constant();
        } else if (!accept(";")) {
            const int line = peek().line;
            block.push_back(statement());
            block.back().line = line;
        }
    }

    vqStatement statement() {
        if (accept("if"))
            return if_statement();
        if (accept("for"))
            return for_statement();
        if (accept("while"))
            return {
                .kind = Statement::While, .values = {expression()}, .body = block_until("wend")};
        if (accept("repeat"))
            return repeat_statement();
        if (accept("do"))
            return {.kind = Statement::Do, .body = block_until("enddo")};
        if (accept("local"))
            return local_statement();
        if (accept("function"))
            return function_statement();
        if (accept("return"))
            return return_statement();
        if (accept("break"))
            return {Statement::Break};
        if (accept("continue"))
            return {Statement::Continue};
        if (accept("endsub"))
            return {Statement::EndSub};
        if (accept("goto"))
            return {.kind = Statement::Goto, .names = {name()}};
        if (accept("gosub"))
            return {.kind = Statement::Gosub, .names = {name()}};
        // "label" is a statement only if another word follows, so "label = 1" still assigns to a
        // variable of that name.
        if (peek(1).kind == Token::Word && accept("label"))
            return {.kind = Statement::Label, .names = {name()}};
        return call_or_assignment();
    }

    vqStatement call_or_assignment() {
        // Targets are read with suffixed() and not as whole expressions, which would take the "="
        // for a comparison.
        std::vector<vqExpression> targets{suffixed()};
        if (targets[0].is_call())
            return {.kind = Statement::Call, .values = std::move(targets)};
        while (accept(","))
            targets.push_back(suffixed());
        for (const vqExpression& target : targets) {
            if (target.kind != Expression::Name && target.kind != Expression::Index)
                throw vqCompileError(target.line, "only a name or a field can be assigned to");
        }
        expect("=");
        return {.kind = Statement::Assign, .targets = std::move(targets), .values = expressions()};
    }

    vqStatement if_statement() {
        vqStatement result{.kind = Statement::If, .line = peek().line, .values = {expression()}};
        expect("then");
        // The token after "then" decides the form. On the same line, the statement ends with that
        // line and "endif" may be left out; on a later one, "endif" is required.
        const bool one_line = on_same_line();
        add_branches(result, one_line);
        if (one_line)
            accept_on_line("endif");
        else
            expect("endif");
        return result;
    }

    void add_branches(vqStatement& choice, bool one_line) {
        choice.body = block(one_line);
        // In the one-line form, an "else" on the next line belongs to an enclosing If and must be
        // left to it.
        if (one_line && !on_same_line())
            return;
        if (accept("else")) {
            choice.otherwise = block(one_line);
        } else if (accept("elseif")) {
            // An "elseif" becomes an If nested in the other branch. It does not pass through
            // add_statement, so its line is set here, and it takes no "endif": if_statement takes
            // one for the whole chain.
            choice.otherwise = {
                {.kind = Statement::If, .line = peek().line, .values = {expression()}}};
            expect("then");
            add_branches(choice.otherwise[0], one_line);
        }
    }

    vqStatement for_statement() {
        vqStatement result{.kind = Statement::ForIn, .names = names()};
        if (result.names.size() == 1 && accept("=")) {
            const vqExpression one{.kind = Expression::Number, .line = peek().line, .number = 1};
            result.kind = Statement::For;
            result.values.push_back(expression());
            expect("to");
            result.values.push_back(expression());
            // The generator gets three values in any case, with 1 for a missing step. "step" must
            // follow on the same line, as it is also a valid name and could begin the body's first
            // statement.
            result.values.push_back(accept_on_line("step") ? expression() : one);
        } else {
            expect("in");
            result.values = expressions();
        }
        result.body = block_until("next");
        return result;
    }

    vqStatement repeat_statement() {
        vqStatement result{.kind = Statement::Repeat, .body = block()};
        // No value means that the loop has no condition to end it.
        if (!accept("forever")) {
            expect("until");
            result.values.push_back(expression());
        }
        return result;
    }

    vqStatement local_statement() {
        if (accept("function"))
            return {.kind = Statement::LocalFunction, .names = {name()}, .values = {function({})}};
        vqStatement result{.kind = Statement::Local, .names = names()};
        if (accept("="))
            result.values = expressions();
        return result;
    }

    vqStatement function_statement() {
        vqExpression target = variable();
        std::vector<std::string> parameters;
        // Goes down the fields of the name; a ":" adds "self" and thereby ends the loop, so a
        // method's name comes last. "function a.b:c(x)" becomes an assignment to a.b.c of a
        // function with the parameters self and x.
        while (parameters.empty() && (at(".") || at(":"))) {
            if (advance().text == ":")
                parameters.push_back("self");
            target = node(Expression::Index, target.line, std::move(target), field_name());
        }
        return {.kind = Statement::Assign, .targets = {target}, .values = {function(parameters)}};
    }

    vqStatement return_statement() {
        vqStatement result{Statement::Return};
        // Values have to begin on the line of the "return"; what follows on the next line is a
        // statement of its own.
        if (on_same_line() && !at_block_end() && !at(";"))
            result.values = expressions();
        return result;
    }

    void define_constant() {
        if (peek().kind != Token::Constant)
            expected("a constant's name");
        const vqToken& token = advance();
        if (constants_.contains(token.text) || player_constant(token.text))
            throw vqCompileError(token.line, "#" + token.text + " exists already");
        expect("=");
        // The right side is evaluated before the entry is made, so a constant that names itself is
        // reported as unknown. The stored expression is the result, which makes later uses
        // independent of how it was written.
        constants_[token.text] = evaluate_constant(expression());
    }

    // Takes any word as the kind without checking it, and needs at least one argument. Since these
    // are evaluated at once, a declaration can use the constants defined above it but not those
    // below.
    vqDeclarationSyntax declaration() {
        const vqExpression kind = field_name();
        vqDeclarationSyntax result{kind.text, kind.line, expressions()};
        for (vqExpression& argument : result.arguments)
            argument = evaluate_constant(std::move(argument));
        return result;
    }

    std::vector<vqToken> tokens_;
    size_t position_ = 0;
    std::map<std::string, vqExpression> constants_;
};

} // namespace

vqProgramSyntax parse_program(std::vector<vqToken> tokens) {
    return vqParser(std::move(tokens)).program();
}

} // namespace mkapplet
