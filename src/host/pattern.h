// Wildcard patterns for file names (see docs/paths.md).
//
// A pattern matches a whole name without regard to case. Matching works on sets of positions and
// remembers what it has worked out: a name of n characters costs each node of the pattern at most
// n * n steps, and each negation n * n * n / 64 more.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

class vqPattern {
public:
    // A malformed or over-long pattern has no wildcards and matches nothing.
    explicit vqPattern(std::string_view text);

    // False when the text stands for just itself.
    bool has_wildcards() const { return has_wildcards_; }

    bool matches(std::string_view name) const;

    // Shell wildcards, without blanks, that together match at least the same names. Repeats and
    // negations have no such form and become "*".
    std::vector<std::string> globs() const;

private:
    enum class Kind { Character, Sequence, Choice, Repeat, Not };

    struct Node {
        Kind kind;
        std::vector<size_t> children;
        std::bitset<256> characters;
    };

    class Parser;
    class Matcher;

    std::vector<Node> nodes_; // children before their parent, the whole pattern last
    bool has_wildcards_ = false;
};
