// Reading the arguments of a declaration. Whatever does not fit, or is left over, is an error.
#pragma once

#include <map>
#include <optional>
#include <span>

#include "syntax.h"

namespace mkapplet {

// The fields of an option table. Each is read once.
class vqOptionFields {
public:
    vqOptionFields() = default;
    explicit vqOptionFields(const vqExpression& table);

    bool has(const std::string& key) const { return fields_.contains(key); }
    std::optional<uint32_t> word(const std::string& key);
    std::optional<std::string> text(const std::string& key);

    // The position of the field's text among `choices`, counted from 1.
    std::optional<int> choice(const std::string& key, std::span<const std::string_view> choices);

    // A field that lists tables.
    std::vector<vqOptionFields> list(const std::string& key);

    void finish() const;

private:
    const vqExpression* take(const std::string& key);

    std::map<std::string, const vqExpression*> fields_;
};

class vqArguments {
public:
    explicit vqArguments(const vqDeclarationSyntax& declaration) : declaration_(declaration) {}

    int line() const { return declaration_.line; }
    bool at_end() const { return position_ == declaration_.arguments.size(); }

    uint32_t word();
    std::string text();

    // The table that ends the arguments; an empty one when there is none.
    vqOptionFields& options();

    void finish() const;

private:
    const vqExpression& next();

    const vqDeclarationSyntax& declaration_;
    size_t position_ = 0;
    vqOptionFields options_;
};

} // namespace mkapplet
