#include "sources.h"

#include <algorithm>
#include <fstream>

namespace mkapplet {

namespace {

const vqStretch& stretch_of(const std::vector<vqStretch>& stretches, int line) {
    return *std::prev(std::ranges::upper_bound(stretches, line, {}, &vqStretch::first_line));
}

} // namespace

std::filesystem::path vqSources::find(const std::string& name, int line) const {
    std::vector directories{stretch_of(stretches, line).file.parent_path()};
    directories.insert(directories.end(), search_directories.begin(), search_directories.end());
    for (const auto& directory : directories) {
        if (is_regular_file(directory / name))
            return directory / name;
    }
    throw vqCompileError(line, "cannot find the file \"" + name + "\"");
}

std::string vqSources::describe(int line) const {
    const vqStretch& stretch = stretch_of(stretches, line);
    return stretch.file.string() + ":" +
           std::to_string(line - stretch.first_line + stretch.lines_before + 1);
}

vqBytes read_whole_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    vqBytes bytes(file ? file_size(path) : 0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)))
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void write_whole_file(const std::filesystem::path& path, vqByteView bytes) {
    std::ofstream file(path, std::ios::binary);
    if (!(file << text_of(bytes)).flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace mkapplet
