// The option template, and the matching of a command line against it.
//
// This is the syntax only: which options were given, with which values. What they mean is in
// options.h.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "runtime/options.h"

enum class vqOption {
#define VQ_OPTION(name, value) name,
#include "app/options.def"
#undef VQ_OPTION
};

struct vqOptionTemplate {
    std::string_view name;
    vqOption option;
    std::string_view value; // what the value is, in a word for the user; empty when it takes none

    constexpr bool takes_value() const { return !value.empty(); }
};

inline constexpr vqOptionTemplate OPTION_TEMPLATE[] = {
#define VQ_OPTION(name, value) {#name, vqOption::name, value},
#include "app/options.def"
#undef VQ_OPTION
};

// One argument of the shell, or one name or value of an icon.
struct vqArgument {
    std::string text;
    bool literal = false; // exactly one word, and no option, whatever it holds
};

struct vqCommandLine {
    std::optional<std::string> file;         // the free word
    std::map<vqOption, std::string> options; // the value is empty for an option that takes none
    std::vector<vqCLArg> unknown;

    bool has(vqOption option) const { return options.contains(option); }
    std::optional<std::string> value(vqOption option) const;
};

// Whatever does not begin with a minus sign is literal.
vqArgument app_shell_argument(std::string text);

// Fails with ERR_WRONG_ARGUMENTS.
vqResult<vqCommandLine> app_match_arguments(std::span<const vqArgument> arguments);

// The value of an option that takes one, read as far as the arguments can be matched: also from a
// command line that app_match_arguments refuses.
std::optional<std::string> app_find_value(std::span<const vqArgument> arguments, vqOption option);
