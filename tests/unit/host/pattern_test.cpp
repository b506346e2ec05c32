/*
 * Checks wildcard matching from four sides: a table of patterns, deep nesting, random patterns
 * compared with a slow reference, and costly patterns under a time limit. The reference is a tree
 * that can both write itself as pattern text and match a name by trying every split. Since both
 * forms come from the same tree, a disagreement points to the parser or the matcher, not to the
 * test data.
 */
#include "host/pattern.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include <gtest/gtest.h>

TEST(Pattern, Matches) {
    const struct {
        const char* pattern;
        std::vector<const char*> matching, other;
    } cases[] = {
        {"#?.txt", {"a.TXT", ".txt", "a.txt.txt"}, {"a.txt~", "txt"}},
        {"a?c", {"abc"}, {"ac", "abbc"}},
        {"#(ab)c", {"c", "ababc"}, {"abac"}},
        {"a(b|cd|%)e", {"abe", "acde", "ae"}, {"ace"}},
        {"~(#?.info)", {"a", "", "a.inf"}, {"a.info"}},
        {"a~(b)c", {"ac", "axc", "abbc"}, {"abc"}},
        {"[a-c][~0-9]", {"Bx"}, {"dx", "a1"}},
        {"#(a|%)#%", {"", "aa"}, {"b"}},
        {"'#'?", {"#?"}, {"x"}},
        {"it's*", {"it's*"}, {"its*", "it's me"}},
        {"(a", {}, {"a", "(a"}},
        {"a#", {}, {"a"}},
        {"[a", {}, {"a"}},
        {"", {""}, {"a"}},
    };
    // `#` repeats the next item, `~` negates it and `%` is the empty text. So "a~(b)c" takes
    // "abbc", because "bb" is not "b". A quote escapes a special character but stands for itself
    // before a plain letter. Patterns left unfinished match nothing, not even their own text.
    for (const auto& [pattern, matching, other] : cases) {
        for (const char* name : matching)
            EXPECT_TRUE(vqPattern(pattern).matches(name)) << pattern << " " << name;
        for (const char* name : other)
            EXPECT_FALSE(vqPattern(pattern).matches(name)) << pattern << " " << name;
    }
    EXPECT_FALSE(vqPattern("it's*").has_wildcards());
    // An unfinished pattern has no wildcards, although it contains `#?`.
    EXPECT_FALSE(vqPattern("(#?").has_wildcards());
}

TEST(Pattern, NestingTakesNoExponentialTime) {
    // Each opening has one bracket, so 40 closing ones fit all three. The double negation cancels
    // out, and every nested pattern still means a run of the letter a.
    for (const std::string opening : {"#(", "~~(", "#(a|"}) {
        std::string pattern;
        for (int i = 0; i < 40; ++i)
            pattern += opening;
        pattern += "#a" + std::string(40, ')');
        // No name made only of a can match a pattern that ends in b, so the matcher has to exhaust
        // every way before it gives up.
        EXPECT_FALSE(vqPattern(pattern + "b").matches(std::string(60, 'a'))) << opening;
        EXPECT_TRUE(vqPattern(pattern).matches(std::string(60, 'a'))) << opening;
    }
}

namespace {

// A pattern as a tree, which writes itself as text and matches by the rule alone, trying every
// way to split the name: slow, but plainly right.
struct Rule {
    // The order matters to random_rule: the first four kinds have no parts, and the last two have
    // exactly one.
    enum Kind { Letter, Any, Class, Nothing, Sequence, Choice, Repeat, Not } kind;
    // Lower case, because names are lowered before they are compared with it.
    char letter = 0;
    std::vector<Rule> parts;

    std::string text() const {
        switch (kind) {
        case Letter:
            return {letter};
        case Any:
            return "?";
        case Class:
            return "[~b]";
        case Nothing:
            return "%";
        case Repeat:
            // The part writes its own brackets if it is a sequence, so the sign applies to the
            // whole of it.
            return "#" + parts[0].text();
        case Not:
            return "~" + parts[0].text();
        case Sequence:
            return "(" + items() + ")";
        case Choice:
            break;
        }
        std::string text = "(";
        // A rule writes at least one character, so the text is longer than the bracket after the
        // first part, and later parts get their bar. Alternatives are sequences in themselves and
        // need no brackets.
        for (const Rule& part : parts)
            text += (text.size() > 1 ? "|" : "") + part.items();
        return text + ")";
    }

    // Written as the items of a sequence, without the brackets of an item.
    std::string items() const {
        if (kind != Sequence)
            return text();
        std::string text;
        for (const Rule& part : parts)
            text += part.text();
        return text;
    }

    bool matches(std::string_view name) const {
        switch (kind) {
        case Letter:
            return name.size() == 1 && std::tolower(name[0]) == letter;
        case Any:
            return name.size() == 1;
        case Class:
            return name.size() == 1 && std::tolower(name[0]) != 'b';
        case Nothing:
            return name.empty();
        case Sequence:
            return sequence_matches(0, name);
        case Choice:
            return std::ranges::any_of(parts, [&](const Rule& part) { return part.matches(name); });
        case Repeat:
            if (name.empty())
                return true;
            // The split starts at 1, since a part that took nothing would leave the same name and
            // recurse without end. Empty repeats add nothing to the result, so none is lost.
            for (size_t split = 1; split <= name.size(); ++split)
                if (parts[0].matches(name.substr(0, split)) && matches(name.substr(split)))
                    return true;
            return false;
        case Not:
            return !parts[0].matches(name);
        }
        return false;
    }

    // Gives the part at `first` every possible beginning of the name, the empty one included, and
    // the remaining parts the rest. Once the parts are used up, nothing of the name may be left.
    bool sequence_matches(size_t first, std::string_view name) const {
        if (first == parts.size())
            return name.empty();
        for (size_t split = 0; split <= name.size(); ++split)
            if (parts[first].matches(name.substr(0, split)) &&
                sequence_matches(first + 1, name.substr(split)))
                return true;
        return false;
    }
};

Rule random_rule(std::mt19937& random, int depth) {
    // The remainder is taken directly because the standard fixes the numbers of mt19937 but not
    // those of its distributions, so a seed gives the same rules with any library.
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    // At depth 0 only kinds without parts are drawn, which ends the recursion.
    const int kind = depth == 0 ? pick(4) : pick(8);
    Rule rule{Rule::Kind(kind)};
    if (kind == Rule::Letter)
        rule.letter = "ab"[pick(2)];
    const int parts = kind == Rule::Sequence || kind == Rule::Choice ? 1 + pick(3)
                      : kind >= Rule::Repeat                         ? 1
                                                                     : 0;
    for (int i = 0; i < parts; ++i)
        rule.parts.push_back(random_rule(random, depth - 1));
    return rule;
}

} // namespace

TEST(Pattern, AgreesWithTheRule) {
    std::vector<std::string> names{""};
    // Extends the names in order of length, so it yields all 121 of up to four letters and stops
    // after the first three of five. The capital B tests that case is ignored, and c is a letter
    // that no rule names.
    for (size_t first = 0; first < names.size() && names.back().size() < 5; ++first)
        for (const char letter : {'a', 'B', 'c'})
            names.push_back(names[first] + letter);
    std::mt19937 random(15);
    for (int round = 0; round < 1500; ++round) {
        const Rule rule = random_rule(random, 3);
        const vqPattern pattern(rule.items());
        for (const std::string& name : names)
            ASSERT_EQ(pattern.matches(name), rule.matches(name)) << rule.items() << " " << name;
    }
}

// Each of these took one to two seconds before matching was bounded, and takes a fifth of one now.
// The processor time is measured, which other programs on a busy machine do not stretch.
TEST(Pattern, HostilePatternsTakeLittleTime) {
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer slows the code down, so it gets a wider limit.
    constexpr auto LIMIT = std::chrono::seconds(5);
#else
    constexpr auto LIMIT = std::chrono::milliseconds(500);
#endif
    const auto processor_time = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto repeated = [](std::string_view text, int count) {
        std::string result;
        for (int i = 0; i < count; ++i)
            result += text;
        return result;
    };
    std::ifstream found(TESTS_DIR "/fuzz/pattern/nested_negations", std::ios::binary);
    const std::string input{std::istreambuf_iterator<char>(found), {}};
    // The pattern and the name are divided by the first zero byte. A file that could not be opened
    // leaves the input empty and stops the test here.
    ASSERT_NE(input.find('\0'), input.npos);
    const struct {
        std::string pattern, name;
        bool matches;
    } cases[] = {
        {input.substr(0, input.find('\0')), input.substr(input.find('\0') + 1), true},
        {repeated("#?~(", 204) + "b" + repeated(")", 204), std::string(255, 'a'), false},
        {repeated("~(#?", 204) + repeated(")", 204), std::string(255, 'a'), true},
        {repeated("~#", 511) + "a", std::string(255, 'a'), false},
    };
    // The answers follow from the nesting. In the second case the innermost `#?~(b)` matches
    // everything, the one around it nothing, and so on in turn; 204 levels are even, so nothing
    // matches.
    for (const auto& [pattern, name, matches] : cases) {
        // Taken before the pattern is built, so parsing counts towards the limit as well as
        // matching.
        const auto start = processor_time();
        EXPECT_EQ(vqPattern(pattern).matches(name), matches) << pattern.substr(0, 20);
        EXPECT_LT(processor_time() - start, LIMIT) << pattern.substr(0, 20);
    }
}
