/*
 * Turns a command line into a list of arguments and starts the program as a process of its own.
 * dos_run_line takes the first word off and passes the rest to dos_run_command, which locates the
 * program, lets add_arguments fill the process options, and then waits or lets go. LineSplitter
 * does the splitting by eating its text from the front, so the order of its calls matters.
 * plat_open_url goes round the splitter and hands its text over as a single argument.
 */
#include "platform/programs.h"

#include "base/text.h"
#include "host/paths.h"
#include "host/places.h"
#include "platform/waits.h"

namespace {

constexpr std::string_view BLANKS = " \t\n";

// Holds a view and no copy, so the text must outlive the splitter.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view line) : rest_(line) {}

    std::string_view rest() const { return rest_; }

    // Also the step that skips blanks: call it before accept or word, which both look at the very
    // first character. With nothing but blanks left the search gives npos, which skip cuts down to
    // the length of the rest.
    bool at_end() {
        skip(rest_.find_first_not_of(BLANKS));
        return rest_.empty();
    }

    bool accept(std::string_view mark) {
        if (!rest_.starts_with(mark))
            return false;
        skip(mark.size());
        return true;
    }

    // Blanks between double quotes belong to the word; the quotes themselves do not.
    std::string word() {
        // Quotes may open and close inside a word: a"b c"d gives the word ab cd. A quote that is
        // never closed runs to the end of the line, and a pair with nothing inside gives an empty
        // word.
        std::string word;
        for (bool quoted = false; !rest_.empty(); skip(1)) {
            if (rest_[0] == '"')
                quoted = !quoted;
            else if (quoted || BLANKS.find(rest_[0]) == BLANKS.npos)
                word += rest_[0];
            else
                break;
        }
        return word;
    }

    // The host path of the file after a redirection mark.
    std::optional<std::string> target() {
        // Blanks may stand between the mark and the name. A name of two quotes with nothing
        // between them counts as missing.
        const std::string name = at_end() ? "" : word();
        return name.empty() ? std::nullopt : host_path_of(name);
    }

private:
    void skip(size_t count) { rest_.remove_prefix(std::min(count, rest_.size())); }

    std::string_view rest_;
};

// False when a redirection names no file.
bool add_arguments(vqProcessOptions& options, std::string_view text) {
    // Each round starts at a character that is no blank, so word takes at least one character and
    // the loop ends. It also means that a mark inside a word, as in a>b, does not redirect.
    for (LineSplitter line(text); !line.at_end();) {
        std::string* redirected = nullptr;
        if (line.accept("<")) {
            redirected = &options.input_file;
        } else if (line.accept(">")) {
            redirected = &options.output_file;
            // Set anew by each output redirection, so the last one decides: "> a >> b" appends to
            // b.
            options.append_output = line.accept(">");
        }
        if (!redirected) {
            const std::string word = line.word();
            // A word whose volume cannot be turned into a host path is passed on as it stands.
            options.arguments.push_back(
                host_begins_with_volume(word) ? host_path_of(word).value_or(word) : word);
        } else if (const std::optional<std::string> path = line.target()) {
            *redirected = *path;
        } else {
            return false;
        }
    }
    return true;
}

std::optional<std::string> locate_program(std::string_view name) {
    if (const auto path = host_path_of(name); path && host_is_program(*path))
        return path;
    // A name with a colon or a slash is a path, so it is not looked for elsewhere.
    if (name.find_first_of(":/") == name.npos)
        return host_find_program(name);
    return std::nullopt;
}

} // namespace

void dos_run_command(std::string_view program, std::string_view arguments, vqRunMode mode) {
    const std::optional<std::string> path = locate_program(text_until_nul(program));
    if (!path)
        return;
    const bool waits = mode == vqRunMode::Wait;
    // The program's own path is the first argument. A background program gets its own session and
    // its output is discarded.
    vqProcessOptions options{.arguments = {*path},
                             .output = waits ? vqProcessOutput::Inherit : vqProcessOutput::Discard,
                             .own_session = !waits};
    if (!add_arguments(options, text_until_nul(arguments)))
        return;
    std::optional<vqProcess> process = host_process_start(options);
    if (!process)
        return;
    if (waits)
        plat_await_process(*process);
    process->detach();
}

void dos_run_line(std::string_view line, vqRunMode mode) {
    LineSplitter splitter(line);
    if (splitter.at_end())
        return;
    // word must run before rest is read, since it moves the splitter on. The line "my tool" a b,
    // with the quotes, gives the program my tool and the arguments a b.
    const std::string program = splitter.word();
    dos_run_command(program, splitter.rest(), mode);
}

vqError plat_open_url(std::string_view url) {
    const std::optional<std::string> opener = host_find_program("xdg-open");
    if (!opener)
        return error_with_text(ERR_CANNOT_OPEN, "openurl.library");
    // Blanks and quotes stay part of this one argument.
    std::string word(text_until_nul(url));
    // The opener knows no "--"; no URL begins with a dash, but a file's name may.
    if (word.starts_with('-'))
        word.insert(0, "./");
    if (auto process = host_process_start({.arguments = {*opener, word}, .own_session = true}))
        process->detach();
    return VQ_OK;
}
