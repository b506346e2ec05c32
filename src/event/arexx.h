// How commands that arrive at the program's own ARexx port reach the script's OnARexx callback.
//
// The port belongs to the arexx library, which hands in a way to take its messages. It also sees
// to it that a new message ends a wait (host/wait.h), and that one which is left waiting does not
// end every wait.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

struct vqState;

struct vqRexxRequest {
    std::string command;
    // Called exactly once, after the callback, which may have replaced the port meanwhile.
    std::function<void(std::string_view result)> reply;
};

// Takes the next waiting message off the port, without blocking.
using vqRexxSource = std::optional<vqRexxRequest> (*)();
void event_set_arexx_source(vqRexxSource source);

// Answers every waiting message, for a sender that is waiting for its own reply: with the
// callback's result or, without `dispatch` or a callback, with the empty text. Stops at the first
// callback that fails. The stack is left as it was.
vqError event_serve_arexx(vqState* L, bool dispatch);
