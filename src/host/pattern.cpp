#include "host/pattern.h"

#include <algorithm>
#include <map>

#include "base/text.h"

namespace {

constexpr size_t MAX_PATTERN_LENGTH = 1024;
constexpr std::string_view SPECIAL_CHARACTERS = "?#()|~[]%'*";

} // namespace

class vqPattern::Parser {
public:
    Parser(vqPattern& pattern, std::string_view text) : pattern_(pattern), rest_(text) {}

    bool parse() {
        sequence();
        return !malformed_ && rest_.empty();
    }

private:
    size_t add(Node node) {
        pattern_.nodes_.push_back(std::move(node));
        return pattern_.nodes_.size() - 1;
    }

    bool accept(char character) {
        if (!rest_.starts_with(character))
            return false;
        rest_.remove_prefix(1);
        return true;
    }

    bool accept_wildcard(char character) {
        const bool found = accept(character);
        pattern_.has_wildcards_ |= found;
        return found;
    }

    bool sequence_ends() const { return rest_.empty() || rest_[0] == '|' || rest_[0] == ')'; }

    // An apostrophe escapes only what needs it, so "it's" is plain text.
    uint8_t literal() {
        if (rest_.size() > 1 && SPECIAL_CHARACTERS.find(rest_[1]) != rest_.npos)
            accept_wildcard('\'');
        const char character = rest_[0];
        rest_.remove_prefix(1);
        return character;
    }

    static void include(Node& node, uint8_t first, uint8_t last) {
        for (int code = first; code <= last; ++code)
            for (const uint8_t character : {char_lower(char(code)), char_upper(char(code))})
                node.characters.set(character);
    }

    size_t sequence() {
        Node node{Kind::Sequence};
        while (!sequence_ends())
            node.children.push_back(item());
        return add(std::move(node));
    }

    size_t choice() {
        Node node{Kind::Choice};
        do
            node.children.push_back(sequence());
        while (accept('|'));
        malformed_ |= !accept(')');
        return add(std::move(node));
    }

    size_t character_class() {
        Node node{Kind::Character};
        const bool negated = accept('~');
        while (!rest_.empty() && rest_[0] != ']') {
            const uint8_t first = literal();
            const bool is_range = rest_.size() > 1 && rest_[1] != ']' && accept('-');
            include(node, first, is_range ? literal() : first);
        }
        malformed_ |= !accept(']');
        if (negated)
            node.characters.flip();
        return add(std::move(node));
    }

    size_t item() {
        if (sequence_ends()) {
            malformed_ = true;
            return 0;
        }
        if (accept_wildcard('#'))
            return add({Kind::Repeat, {item()}});
        if (accept_wildcard('~'))
            return add({Kind::Not, {item()}});
        if (accept_wildcard('('))
            return choice();
        if (accept_wildcard('['))
            return character_class();
        if (accept_wildcard('%'))
            return add({Kind::Sequence});
        Node node{Kind::Character};
        if (accept_wildcard('?')) {
            node.characters.set();
        } else {
            const uint8_t character = literal();
            include(node, character, character);
        }
        return add(std::move(node));
    }

    vqPattern& pattern_;
    std::string_view rest_;
    bool malformed_ = false;
};

class vqPattern::Matcher {
public:
    Matcher(const std::vector<Node>& nodes, std::string_view name) : nodes_(nodes), name_(name) {}

    // For each position of the name, whether the node matches from `start` up to there.
    const std::vector<bool>& ends(size_t node, size_t start) {
        const auto [entry, is_new] = known_ends_.try_emplace({node, start}, name_.size() + 1);
        if (is_new) {
            Visited visited(node + 1);
            for (const size_t end : advance(node, {start}, visited))
                entry->second[end] = true;
        }
        return entry->second;
    }

private:
    using Positions = std::vector<size_t>;
    using Visited = std::vector<std::vector<bool>>; // by node and position

    // What follows a node is always the same, so entering it twice at one position adds nothing.
    void drop_visited(Positions& positions, std::vector<bool>& visited) const {
        visited.resize(name_.size() + 1);
        std::erase_if(positions, [&](size_t position) {
            const bool seen = visited[position];
            visited[position] = true;
            return seen;
        });
    }

    Positions complement(size_t node, const Positions& starts) {
        std::vector<bool> reached(name_.size() + 1);
        Positions result;
        for (const size_t start : starts) {
            const std::vector<bool>& matched = ends(node, start);
            for (size_t end = start; end <= name_.size(); ++end)
                if (!matched[end] && !reached[end]) {
                    reached[end] = true;
                    result.push_back(end);
                }
        }
        return result;
    }

    // Where a match of the node can end when it starts at one of `from`.
    Positions advance(size_t index, Positions from, Visited& visited) {
        if (!from.empty())
            drop_visited(from, visited[index]);
        if (from.empty())
            return from;
        const Node& node = nodes_[index];
        Positions result;
        const auto append = [&](const Positions& more) {
            result.insert(result.end(), more.begin(), more.end());
        };
        switch (node.kind) {
        case Kind::Character:
            for (const size_t position : from)
                if (position < name_.size() && node.characters[uint8_t(name_[position])])
                    result.push_back(position + 1);
            break;
        case Kind::Sequence:
            for (const size_t child : node.children)
                from = advance(child, std::move(from), visited);
            return from;
        case Kind::Choice:
            for (const size_t child : node.children)
                append(advance(child, from, visited));
            break;
        case Kind::Repeat:
            for (; !from.empty(); from = advance(node.children[0], std::move(from), visited))
                append(from);
            break;
        case Kind::Not:
            return complement(node.children[0], from);
        }
        return result;
    }

    const std::vector<Node>& nodes_;
    std::string_view name_;
    std::map<std::pair<size_t, size_t>, std::vector<bool>> known_ends_;
};

vqPattern::vqPattern(std::string_view text) {
    text = text_until_nul(text);
    if (text.size() > MAX_PATTERN_LENGTH || !Parser(*this, text).parse()) {
        nodes_.clear();
        has_wildcards_ = false;
    }
}

bool vqPattern::matches(std::string_view name) const {
    name = text_until_nul(name);
    return !nodes_.empty() && Matcher(nodes_, name).ends(nodes_.size() - 1, 0).back();
}
