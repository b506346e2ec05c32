// The files that make up a program.
//
// Lines are numbered straight through, included files and all. The ranges that map such a number
// back to a file go into the applet, so that the player's error reports name the right place.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/bytes.h"

namespace mkapplet {

struct vqCompileError : std::runtime_error {
    vqCompileError(int line, const std::string& message) : runtime_error(message), line(line) {}

    int line;
};

// The program's lines from `first_line` up to the next stretch come from one file.
struct vqStretch {
    int first_line = 0;
    int lines_before = 0; // in that file
    std::filesystem::path file;
};

struct vqSources {
    std::vector<std::filesystem::path> search_directories;
    std::vector<vqStretch> stretches;

    // The file that `name` means when it is written on `line`.
    std::filesystem::path find(const std::string& name, int line) const;

    // "file:line", for messages.
    std::string describe(int line) const;
};

// Both throw std::runtime_error.
vqBytes read_whole_file(const std::filesystem::path& path);
void write_whole_file(const std::filesystem::path& path, vqByteView bytes);

} // namespace mkapplet
