/*
 * Turns messages and replies into single lines and back. The leading fields are words that end at
 * a space, and the free text comes last, so it may hold spaces itself; escaping keeps line feeds
 * out of it. The parsers take fields off the front of a view and unescape the rest. A line that
 * never came is treated as an empty one, which fails for want of a first field.
 */
#include "host/rexx/message.h"

#include <algorithm>
#include <charconv>

namespace {

// By vqRexxMessage::Kind.
constexpr std::string_view KIND_WORDS[] = {"COMMAND", "NOREPLY", "DEBUG"};

std::string escaped(std::string_view text) {
    std::string result;
    for (const char character : text) {
        if (character == '\n' || character == '\\')
            result += '\\';
        result += character == '\n' ? 'n' : character;
    }
    return result;
}

// A backslash before anything else stands for itself.
std::string unescaped(std::string_view text) {
    std::string result;
    while (!text.empty()) {
        const bool is_line_feed = text.starts_with("\\n");
        result += is_line_feed ? '\n' : text.front();
        // An escaped backslash goes as a pair, so two backslashes and an "n" give one backslash
        // and an "n", not a line feed.
        text.remove_prefix(is_line_feed || text.starts_with("\\\\") ? 2 : 1);
    }
    return result;
}

std::string_view take_word(std::string_view& line) {
    const std::string_view word = line.substr(0, line.find(' '));
    line.remove_prefix(std::min(word.size() + 1, line.size()));
    return word;
}

// The whole word must be a number that fits: "5x", an empty word and 3000000000 all give nothing.
std::optional<int32_t> take_number(std::string_view& line) {
    const std::string_view word = take_word(line);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(word.begin(), word.end(), number);
    return error == std::errc() && end == word.end() ? std::optional(number) : std::nullopt;
}

} // namespace

std::string rexx_line_of(const vqRexxMessage& message) {
    return std::string(KIND_WORDS[static_cast<size_t>(message.kind)]) + ' ' + escaped(message.text);
}

std::string rexx_line_of(const vqRexxReply& reply) {
    return std::to_string(reply.code) + ' ' + std::to_string(reply.secondary) + ' ' +
           escaped(reply.result);
}

std::optional<vqRexxMessage> rexx_parse_message(const std::optional<std::string>& line) {
    std::string_view rest = line ? *line : std::string_view();
    const auto* word = std::ranges::find(KIND_WORDS, take_word(rest));
    if (word == std::end(KIND_WORDS))
        return std::nullopt;
    // The position in KIND_WORDS is the value of the kind: "NOREPLY" is at 1, which is
    // Kind::NoReply.
    return vqRexxMessage{static_cast<vqRexxMessage::Kind>(word - KIND_WORDS), unescaped(rest)};
}

vqRexxReply rexx_parse_reply(const std::optional<std::string>& line) {
    std::string_view rest = line ? *line : std::string_view();
    const std::optional<int32_t> code = take_number(rest);
    const std::optional<int32_t> secondary = take_number(rest);
    if (!code || !secondary)
        return {REXX_CODE_FATAL};
    return {*code, *secondary, unescaped(rest)};
}
