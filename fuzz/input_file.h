// For readers that take a name: the input as a file of a directory that belongs to this process,
// and goes with all that is in it when the process exits.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A host path, and the same as the player names it.
struct vqInputFile {
    std::string host_path;
    std::string name;
};

inline const std::string& fuzz_directory() {
    static const struct Directory {
        std::string path = [] {
            const char* base = std::getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz-XXXXXX";
            if (!mkdtemp(pattern.data()))
                std::abort();
            return pattern;
        }();
        ~Directory() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } directory;
    return directory.path;
}

// Writes `size` bytes to LEAF, which replaces what an earlier input left there.
inline vqInputFile fuzz_write_file(const uint8_t* data, size_t size,
                                   const std::string& leaf = "input") {
    const std::string path = fuzz_directory() + '/' + leaf;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return {path, "Root:" + path.substr(1)};
}
