#include "arguments.h"

#include "base/numbers.h"
#include "base/text.h"
#include "sources.h"

namespace mkapplet {

namespace {

using Kind = vqExpression::Kind;

uint32_t as_word(const vqExpression& value) {
    if (!value.is_number())
        throw vqCompileError(value.line, "expected a number");
    return to_word(value.number);
}

const std::string& as_text(const vqExpression& value) {
    if (value.kind != Kind::String)
        throw vqCompileError(value.line, "expected a string");
    return value.text;
}

const std::vector<vqExpression>& entries_of(const vqExpression& value) {
    if (value.kind != Kind::Table)
        throw vqCompileError(value.line, "expected a table");
    return value.operands;
}

} // namespace

vqOptionFields::vqOptionFields(const vqExpression& table) {
    for (const vqExpression& entry : entries_of(table)) {
        if (entry.kind != Kind::Field)
            throw vqCompileError(entry.line, "an option needs a name");
        fields_[as_text(entry.operands[0])] = &entry.operands[1];
    }
}

const vqExpression* vqOptionFields::take(const std::string& key) {
    const auto field = fields_.extract(key);
    return field ? field.mapped() : nullptr;
}

std::optional<uint32_t> vqOptionFields::word(const std::string& key) {
    const vqExpression* value = take(key);
    return value ? std::optional(as_word(*value)) : std::nullopt;
}

std::optional<std::string> vqOptionFields::text(const std::string& key) {
    const vqExpression* value = take(key);
    return value ? std::optional(as_text(*value)) : std::nullopt;
}

std::optional<int> vqOptionFields::choice(const std::string& key,
                                          std::span<const std::string_view> choices) {
    const vqExpression* value = take(key);
    if (!value)
        return std::nullopt;
    for (size_t index = 0; index < choices.size(); ++index) {
        if (text_equal_nocase(choices[index], as_text(*value)))
            return index + 1;
    }
    throw vqCompileError(value->line, "unknown " + key + " \"" + value->text + "\"");
}

std::vector<vqOptionFields> vqOptionFields::list(const std::string& key) {
    const vqExpression* value = take(key);
    if (!value)
        return {};
    const std::vector<vqExpression>& tables = entries_of(*value);
    return {tables.begin(), tables.end()};
}

void vqOptionFields::finish() const {
    for (const auto& [key, value] : fields_)
        throw vqCompileError(value->line, "the option " + key + " has no place here");
}

const vqExpression& vqArguments::next() {
    if (at_end())
        throw vqCompileError(line(), "the declaration needs more arguments");
    return declaration_.arguments[position_++];
}

uint32_t vqArguments::word() { return as_word(next()); }
std::string vqArguments::text() { return as_text(next()); }

vqOptionFields& vqArguments::options() {
    if (!at_end())
        options_ = vqOptionFields(next());
    return options_;
}

void vqArguments::finish() const {
    if (!at_end())
        throw vqCompileError(line(), "the declaration has too many arguments");
    options_.finish();
}

} // namespace mkapplet
