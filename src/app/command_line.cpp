#include "app/command_line.h"

#include <algorithm>

#include "base/text.h"

namespace {

constexpr size_t MAX_COMMAND_LINE = 4095;

struct Token {
    std::string_view text;
    bool is_option = false;
};

bool is_name_character(char c) { return char_is_letter(c) || char_is_digit(c) || c == '_'; }

// Cuts `length` characters off `text`, and drops the one that ends them.
std::string_view take_word(std::string_view& text, size_t length) {
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(std::min(word.size() + 1, text.size()));
    return word;
}

vqError split(std::string_view text, std::vector<Token>& tokens) {
    while (!text.empty()) {
        const char first = text.front();
        if (first != ' ' && first != '-' && first != '"') {
            tokens.push_back({take_word(text, text.find(' '))});
            continue;
        }
        text.remove_prefix(1);
        if (first == '-') {
            const auto end = std::ranges::find_if_not(text, is_name_character);
            tokens.push_back({take_word(text, end - text.begin()), true});
        } else if (first == '"') {
            const size_t end = text.find('"');
            if (end == text.npos)
                return ERR_WRONG_ARGUMENTS;
            tokens.push_back({take_word(text, end)});
        }
    }
    return VQ_OK;
}

// Reads on after an argument that fails, and returns the first failure.
vqError tokenise(std::span<const vqArgument> arguments, std::vector<Token>& tokens) {
    vqError failure = VQ_OK;
    size_t length = 0;
    for (const vqArgument& argument : arguments) {
        length += argument.text.size() + (length > 0);
        if (length > MAX_COMMAND_LINE && failure == VQ_OK)
            failure = ERR_WRONG_ARGUMENTS;
        if (argument.literal)
            tokens.push_back({argument.text});
        else if (const vqError error = split(argument.text, tokens); failure == VQ_OK)
            failure = error;
    }
    return failure;
}

const vqOptionTemplate* find_option(std::string_view name) {
    for (const vqOptionTemplate& entry : OPTION_TEMPLATE)
        if (text_equal_nocase(entry.name, name))
            return &entry;
    return nullptr;
}

} // namespace

std::optional<std::string> vqCommandLine::value(vqOption option) const {
    const auto entry = options.find(option);
    return entry == options.end() ? std::nullopt : std::optional(entry->second);
}

vqArgument app_shell_argument(std::string text) {
    const bool literal = !text.starts_with('-');
    return {std::move(text), literal};
}

vqResult<vqCommandLine> app_match_arguments(std::span<const vqArgument> arguments) {
    std::vector<Token> tokens;
    VQ_TRY(tokenise(arguments, tokens));
    auto next = tokens.begin();
    const auto take_value = [&]() -> std::optional<std::string> {
        if (next == tokens.end() || next->is_option)
            return std::nullopt;
        return std::string(next++->text);
    };

    vqCommandLine line;
    while (next != tokens.end()) {
        const Token token = *next++;
        if (!token.is_option) {
            if (line.file)
                return ERR_WRONG_ARGUMENTS;
            line.file = token.text;
        } else if (const vqOptionTemplate* entry = find_option(token.text)) {
            const std::optional<std::string> value = entry->takes_value() ? take_value() : "";
            if (!value)
                return ERR_WRONG_ARGUMENTS;
            line.options[entry->option] = *value;
        } else {
            line.unknown.push_back({std::string(token.text), take_value()});
        }
    }
    return line;
}

std::optional<std::string> app_find_value(std::span<const vqArgument> arguments, vqOption option) {
    std::vector<Token> tokens;
    (void)tokenise(arguments, tokens);
    std::optional<std::string> found;
    // An option is never a value, so a word after an option that takes one is always its value.
    for (size_t at = 0; at + 1 < tokens.size(); ++at) {
        const vqOptionTemplate* entry =
            tokens[at].is_option ? find_option(tokens[at].text) : nullptr;
        if (entry && entry->option == option && !tokens[at + 1].is_option)
            found = tokens[at + 1].text;
    }
    return found;
}
