// What copying and deleting have in common: the choice of entries by a pattern, the script's
// callback, and the walk through a directory.
//
// Both work on host paths, so that no character in a name can be mistaken for syntax. Every step
// returns ERR_USER_ABORT when the callback, or the user's break, ends the whole command.
#pragma once

#include <functional>

#include "libs/dos/commands.h"
#include "platform/dos.h"

// Where a command starts, and what it takes from there on.
struct vqTreeSelection {
    std::string_view name;
    std::optional<vqPattern> pattern;

    // The file part is a pattern when it has wildcards, unless it is the very name of an entry.
    static vqTreeSelection of(std::string_view name);

    bool includes(std::string_view entry) const { return !pattern || pattern->matches(entry); }
};

class vqTreeCallback {
public:
    // Adds the fields beside "action" and "userdata" to the message on top of the stack.
    using Fields = std::function<void()>;

    enum class Answer { Anything, Number };

    // The function, if there is one, is argument `index`, and its user data the next.
    vqTreeCallback(vqState* state, int index);

    explicit operator bool() const { return index_ <= argument_count_; }

    // Whether to go ahead with a file. Without a function the answer is `unasked`.
    vqResult<bool> ask(int32_t action, bool unasked, const Fields& fields) const;

    vqError report(int32_t action, Answer wanted, const Fields& fields) const;

private:
    vqResult<int32_t> call(int32_t action, Answer wanted, const Fields& fields) const;

    vqState* L;
    int index_;
    int argument_count_;
};

// Visits the selected entries of a directory, which meanwhile is the current one for the callback.
vqError dos_walk_directory(const std::string& path, const vqTreeSelection& selection, vqLinks links,
                           const std::function<vqError(const vqDirectoryEntry&)>& visit);

// An abort ends the command without an error.
inline vqError dos_tree_outcome(vqError error) { return error == ERR_USER_ABORT ? VQ_OK : error; }
