/*
 * Turns a main file and what it includes into one list of tokens, going through each text once
 * from front to back. A lexer object handles a single file; an include runs another on the same
 * stream, so the tokens of both land in one list in reading order. The stream's line counter runs
 * on through all the files, and the stretches recorded in the sources tell which file and line a
 * count belongs to. Words and constants are lowered on the way, so the parser can compare plain
 * lower-case text.
 */
#include "lexer.h"

#include <charconv>
#include <set>

#include "base/text.h"

namespace mkapplet {

namespace {

using Kind = vqToken::Kind;

// Longer symbols stand before those that they begin with.
constexpr std::string_view SYMBOLS[] = {"...", "..", "<<", ">>", "<=", ">=", "<>", "<", ">", "=",
                                        "+",   "-",  "*",  "/",  "\\", "%",  "^",  "&", "|", "~",
                                        "(",   ")",  "[",  "]",  "{",  "}",  ",",  ";", ":", "."};

bool starts_word(char c) { return char_is_letter(c) || c == '_'; }
bool continues_word(char c) { return starts_word(c) || char_is_digit(c) || c == '$'; }

struct vqTokenStream {
    vqSources& sources;
    std::set<std::filesystem::path> included;
    std::vector<vqToken> tokens;
    int line = 0;
};

class vqFileLexer {
public:
    vqFileLexer(vqTokenStream& stream, const std::filesystem::path& file)
        : stream_(stream), file_(file), text_(utf8_to_latin1(text_of(read_whole_file(file)))),
          rest_(text_) {}

    void run() {
        stream_.included.insert(canonical(file_));
        begin_stretch();
        while (skip_blanks()) {
            vqToken token = next_token();
            if (token.kind == Kind::String && follows_include())
                include(token.text);
            else
                stream_.tokens.push_back(std::move(token));
        }
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw vqCompileError(stream_.line, message);
    }

    char peek(size_t ahead = 0) const { return ahead < rest_.size() ? rest_[ahead] : '\0'; }

    std::string_view take(size_t count) {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }

    void begin_stretch() {
        stream_.sources.stretches.push_back({++stream_.line, lines_before_, file_});
    }

    bool follows_include() const {
        return !stream_.tokens.empty() && stream_.tokens.back().kind == Kind::Word &&
               stream_.tokens.back().text == "include";
    }

    void include(const std::string& name) {
        stream_.tokens.pop_back();
        const std::filesystem::path file = stream_.sources.find(name, stream_.line);
        // A file enters the set before its first token is read, so a file that includes itself,
        // directly or through others, stops here, and a second include adds no tokens.
        if (stream_.included.contains(canonical(file)))
            return;
        vqFileLexer(stream_, file).run();
        begin_stretch();
    }

    // False at the end of the file.
    bool skip_blanks() {
        while (char_is_space(peek()) || rest_.starts_with("//")) {
            // A comment is taken up to its line break but not with it, so the next round counts
            // the break. If there is none, find gives npos and take stops at the end of the text.
            if (take(peek() == '/' ? rest_.find('\n') : 1) == "\n") {
                ++stream_.line;
                ++lines_before_;
            }
        }
        return !rest_.empty();
    }

    vqToken next_token() {
        const int line = stream_.line;
        if (starts_word(peek()))
            return {Kind::Word, line, word()};
        if (char_is_digit(peek()) || peek() == '$')
            return {Kind::Number, line, "number", number()};
        if (peek() == '"')
            return {Kind::String, line, string()};
        if (peek() == '#' && starts_word(peek(1))) {
            take(1);
            return {Kind::Constant, line, word()};
        }
        for (const std::string_view symbol : SYMBOLS) {
            if (rest_.starts_with(symbol))
                return {Kind::Symbol, line, std::string(take(symbol.size()))};
        }
        fail(text_format("unexpected character '%c'", peek()));
    }

    std::string word() {
        size_t length = 1;
        while (continues_word(peek(length)))
            ++length;
        return rt_str_lower(take(length));
    }

    // Reads from at most the next `limit` characters.
    template <typename T, typename Format>
    T digits(size_t limit, Format format) {
        const std::string_view text = rest_.substr(0, limit);
        T value{};
        const auto [end, error] = std::from_chars(text.begin(), text.end(), value, format);
        if (error != std::errc{})
            fail("malformed number");
        take(end - text.begin());
        return value;
    }

    double number() {
        // The limit keeps "1..5" from being read as "1." and ".5": the text before the ".." gives
        // 1, and the join symbol is left for the next token.
        if (peek() != '$')
            return digits<double>(rest_.find(".."), std::chars_format::general);
        take(1);
        return static_cast<double>(digits<uint64_t>(rest_.size(), 16));
    }

    std::string string() {
        std::string text;
        for (take(1); peek() != '"';) {
            if (rest_.empty() || peek() == '\n')
                fail("the string does not end on its line");
            text += peek() == '\\' ? escape() : take(1)[0];
        }
        take(1);
        return text;
    }

    char escape() {
        const char letter = peek(1);
        take(2);
        if (letter == 'x')
            return static_cast<char>(digits<uint8_t>(2, 16));
        // The two strings run in step: a letter's index here is the index of its character below.
        // A backslash at the very end of the text gives NUL as the letter, which the view does not
        // contain, so it fails.
        const size_t index = std::string_view("nrt\"\\0").find(letter);
        if (index == std::string_view::npos)
            fail(text_format("unknown escape \\%c", letter));
        return "\n\r\t\"\\\0"[index];
    }

    vqTokenStream& stream_;
    std::filesystem::path file_;
    std::string text_;
    // Points into text_, which therefore has to be declared, and so built, before it.
    std::string_view rest_;
    int lines_before_ = 0;
};

} // namespace

std::vector<vqToken> read_tokens(vqSources& sources, const std::filesystem::path& main_file) {
    vqTokenStream stream{sources};
    vqFileLexer(stream, main_file).run();
    stream.tokens.push_back({Kind::End, stream.line, "the end of the file"});
    return std::move(stream.tokens);
}

} // namespace mkapplet
