// mkapplet: makes an applet out of a source text. See docs/mkapplet.md.
#include <iostream>
#include <optional>

#include "applet.h"
#include "parser.h"

using namespace mkapplet;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view USAGE = "usage: mkapplet SOURCE -o OUTPUT [-I DIR]... [--packed] "
                                   "[--little-endian] [--player PLAYER]\n";

struct vqJob {
    fs::path source;
    fs::path output;
    fs::path player;
    std::vector<fs::path> search_directories;
    bool packed = false;
    std::endian order = std::endian::big;
};

// Gives nothing if the words make no complete job. An option that lacks its value falls through to
// the last branch, because its dash keeps it from being taken as the source. A second source ends
// there as well.
std::optional<vqJob> read_command_line(const std::vector<std::string>& words) {
    vqJob job;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const bool has_value = word + 1 != words.end();
        if (*word == "-o" && has_value)
            job.output = *++word;
        else if (*word == "-I" && has_value)
            job.search_directories.push_back(*++word);
        else if (*word == "--player" && has_value)
            job.player = *++word;
        else if (*word == "--packed")
            job.packed = true;
        else if (*word == "--little-endian")
            job.order = std::endian::little;
        else if (!word->starts_with('-') && job.source.empty())
            job.source = *word;
        else
            return std::nullopt;
    }
    return job.source.empty() || job.output.empty() ? std::nullopt : std::optional(job);
}

// Writes nothing until the applet is built, so a compile error leaves an earlier output as it was.
// Packing covers the applet alone and comes before the player is joined to it.
void run(const vqJob& job, vqSources& sources) {
    const vqProgramSyntax program = parse_program(read_tokens(sources, job.source));
    vqBytes applet = build_applet(program, sources, job.order);
    if (job.packed)
        applet = pack_applet(applet);
    if (job.player.empty())
        return write_whole_file(job.output, applet);
    write_whole_file(job.output, link_applet(read_whole_file(job.player), applet));
    // Where the player may be executed, the linked output has to be executable too, so it takes
    // over the player's permissions.
    permissions(job.output, status(job.player).permissions());
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<vqJob> job = read_command_line({argv + 1, argv + argc});
    if (!job) {
        std::cerr << USAGE;
        return EXIT_FAILURE;
    }
    // Stands outside the try block because the lexer records its stretches in it, and the handler
    // needs them to turn an error's running line count into a place in a file.
    vqSources sources{job->search_directories};
    try {
        run(*job, sources);
        return EXIT_SUCCESS;
    } catch (const vqCompileError& error) {
        std::cerr << sources.describe(error.line) << ": " << error.what() << '\n';
    } catch (const std::runtime_error& error) {
        std::cerr << "mkapplet: " << error.what() << '\n';
    }
    return EXIT_FAILURE;
}
