/*
 * Builds shell wildcards for a parsed pattern from the bottom up. Since nodes_ holds children
 * before their parent, one pass is enough: each node combines the lists already stored for its
 * children, and the last list is the answer. A list that ends up empty or longer than MAX_GLOBS is
 * replaced by "*", which can only widen the match.
 */
#include "base/text.h"
#include "host/pattern.h"

namespace {

using Globs = std::vector<std::string>;

constexpr size_t MAX_GLOBS = 128;

// Only characters that mean nothing special between brackets are spelled out.
std::string glob_of(const std::bitset<256>& characters) {
    std::string members;
    for (size_t code = 0; code < characters.size(); ++code) {
        const char character = static_cast<char>(code);
        if (!characters[code])
            continue;
        // One character outside this list turns the whole set into "?": a and b give "[ab]", but a
        // and a blank give "?".
        if (!char_is_letter(character) && !char_is_digit(character) &&
            std::string_view("._+,~#@").find(character) == std::string_view::npos)
            return "?";
        members += character;
    }
    return members.size() == 1 ? members : members.empty() ? "?" : '[' + members + ']';
}

Globs joined(const Globs& heads, const Globs& tails) {
    Globs result;
    for (const std::string& head : heads)
        for (const std::string& tail : tails)
            result.push_back(head + tail);
    return result;
}

} // namespace

std::vector<std::string> vqPattern::globs() const {
    std::vector<Globs> of_node;
    for (const Node& node : nodes_) {
        Globs globs;
        if (node.kind == Kind::Character) {
            globs = {glob_of(node.characters)};
        } else if (node.kind == Kind::Sequence) {
            // Joining starts from one empty string; an empty list would make every product empty.
            globs = {""};
            // Lengths multiply: two choices of 12 globs make 144, which is over 128, so the loop
            // stops there and the node becomes "*".
            for (const size_t child : node.children)
                if ((globs = joined(globs, of_node[child])).size() > MAX_GLOBS)
                    break;
        } else if (node.kind == Kind::Choice) {
            for (const size_t child : node.children)
                globs.insert(globs.end(), of_node[child].begin(), of_node[child].end());
        }
        of_node.push_back(globs.empty() || globs.size() > MAX_GLOBS ? Globs{"*"} : globs);
    }
    return of_node.empty() ? Globs{"*"} : of_node.back();
}
