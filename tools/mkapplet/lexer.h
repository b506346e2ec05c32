// Source text to tokens. An Include is carried out here: the file's tokens take its place.
#pragma once

#include "sources.h"

namespace mkapplet {

struct vqToken {
    enum class Kind { Word, Constant, Number, String, Symbol, End };

    Kind kind = Kind::End;
    int line = 0;
    std::string text; // words and constants in lower case, constants without their '#'
    double number = 0;
};

// The last token is an End.
std::vector<vqToken> read_tokens(vqSources& sources, const std::filesystem::path& main_file);

} // namespace mkapplet
