#include "host/pattern.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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

    // A sequence or choice of one part is that part, and a negation of a negation is what it
    // negates. Each method gives the node it made, which is the last one so far.
    size_t sequence() {
        Node node{Kind::Sequence};
        while (!sequence_ends())
            node.children.push_back(item());
        return node.children.size() == 1 && !malformed_ ? node.children[0] : add(std::move(node));
    }

    size_t choice() {
        Node node{Kind::Choice};
        do
            node.children.push_back(sequence());
        while (accept('|'));
        malformed_ |= !accept(')');
        return node.children.size() == 1 && !malformed_ ? node.children[0] : add(std::move(node));
    }

    size_t negation() {
        const size_t negated = item();
        if (malformed_ || pattern_.nodes_[negated].kind != Kind::Not)
            return add({Kind::Not, {negated}});
        const size_t inner = pattern_.nodes_[negated].children[0];
        pattern_.nodes_.pop_back();
        return inner;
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
            return negation();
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

// Works forwards from sets of positions of the name, each node taking each position at most once
// in and once out of a pass, since what follows a node within a pass is always the same. Only a
// negation needs to know where its item ends from one start alone; that row of the item's ends is
// a pass of its own, worked out once for each start. So a name of n characters costs each node
// O(n * n) steps at most, and each negation n rows of n bits.
class vqPattern::Matcher {
public:
    Matcher(const std::vector<Node>& nodes, std::string_view name)
        : nodes_(nodes), name_(name), words_((name.size() + 64) / 64), seen_(nodes.size()),
          rows_(nodes.size()) {}

    bool matches() {
        const Positions ends = advance(nodes_.size() - 1, {0}, ++passes_);
        return std::ranges::find(ends, name_.size()) != ends.end();
    }

private:
    using Positions = std::vector<size_t>;
    using Bits = std::vector<uint64_t>;

    static constexpr size_t UNKNOWN = SIZE_MAX;

    struct Seen {
        uint64_t pass = 0;
        Bits entered, left;
    };

    static bool test_and_set(Bits& bits, size_t position) {
        uint64_t& word = bits[position / 64];
        const uint64_t bit = uint64_t(1) << (position % 64);
        const bool was_set = (word & bit) != 0;
        word |= bit;
        return was_set;
    }

    static void drop_seen(Positions& positions, Bits& seen) {
        std::erase_if(positions, [&](size_t position) { return test_and_set(seen, position); });
    }

    Seen& seen_in(size_t node, uint64_t pass) {
        Seen& seen = seen_[node];
        if (seen.pass != pass) {
            seen.pass = pass;
            seen.entered.assign(words_, 0);
            seen.left.assign(words_, 0);
        }
        return seen;
    }

    // Where the item of a negation cannot end from `start`, as words from start / 64 on, at an
    // offset in the pool.
    size_t row(size_t negation, size_t start) {
        std::vector<size_t>& known = rows_[negation];
        if (known.empty())
            known.assign(name_.size() + 1, UNKNOWN);
        if (known[start] != UNKNOWN)
            return known[start];
        const Positions ends = advance(nodes_[negation].children[0], {start}, ++passes_);
        const size_t offset = pool_.size();
        pool_.resize(offset + words_ - start / 64, ~uint64_t(0));
        pool_[offset] &= ~uint64_t(0) << (start % 64);
        if ((name_.size() + 1) % 64 != 0)
            pool_.back() &= ~(~uint64_t(0) << ((name_.size() + 1) % 64));
        for (const size_t end : ends)
            pool_[offset + end / 64 - start / 64] &= ~(uint64_t(1) << (end % 64));
        return known[start] = offset;
    }

    Positions complement(size_t negation, const Positions& starts) {
        Bits reached(words_);
        for (const size_t start : starts) {
            const size_t offset = row(negation, start);
            for (size_t word = start / 64; word < words_; ++word)
                reached[word] |= pool_[offset + word - start / 64];
        }
        Positions result;
        for (size_t word = 0; word < words_; ++word)
            for (uint64_t bits = reached[word]; bits != 0; bits &= bits - 1)
                result.push_back(word * 64 + size_t(std::countr_zero(bits)));
        return result;
    }

    // A repeated character, from each start for as far as the name has such characters.
    Positions run(size_t character, const Positions& from, uint64_t pass) {
        const std::bitset<256>& characters = nodes_[character].characters;
        Bits& entered = seen_in(character, pass).entered;
        Positions result;
        for (size_t position : from) {
            result.push_back(position);
            while (position < name_.size() && characters[uint8_t(name_[position])] &&
                   !test_and_set(entered, position))
                result.push_back(++position);
        }
        return result;
    }

    // Where a match of the node can end when it starts at one of `from`, leaving out what the
    // node has already taken or given in this pass.
    Positions advance(size_t index, Positions from, uint64_t pass) {
        drop_seen(from, seen_in(index, pass).entered);
        if (from.empty())
            return from;
        const Node& node = nodes_[index];
        Positions result;
        const auto append = [&](const Positions& more) {
            result.insert(result.end(), more.begin(), more.end());
        };
        switch (node.kind) {
        case Kind::Character:
            std::erase_if(from, [&](size_t position) {
                return position == name_.size() || !node.characters[uint8_t(name_[position])];
            });
            for (size_t& position : from)
                ++position;
            result = std::move(from);
            break;
        case Kind::Sequence:
            for (const size_t child : node.children)
                from = advance(child, std::move(from), pass);
            result = std::move(from);
            break;
        case Kind::Choice:
            for (const size_t child : node.children)
                append(advance(child, from, pass));
            break;
        case Kind::Repeat:
            if (nodes_[node.children[0]].kind == Kind::Character) {
                result = run(node.children[0], from, pass);
                break;
            }
            for (; !from.empty(); from = advance(node.children[0], std::move(from), pass))
                append(from);
            break;
        case Kind::Not:
            result = complement(index, from);
            break;
        }
        drop_seen(result, seen_[index].left);
        return result;
    }

    const std::vector<Node>& nodes_;
    std::string_view name_;
    size_t words_;
    uint64_t passes_ = 0;
    std::vector<Seen> seen_;                // by node
    std::vector<std::vector<size_t>> rows_; // by negation and start
    Bits pool_;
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
    return !nodes_.empty() && Matcher(nodes_, name).matches();
}
