// Stands in for the ARexx port, where a test needs a command to be waiting at an exact moment.
#include <deque>

#include "event/arexx.h"
#include "platform/debug.h"
#include "runtime/command.h"
#include "test_commands.h"

namespace {

std::deque<std::string> waiting;

void print_reply(std::string_view result) {
    plat_debug_print("reply <" + std::string(result) + ">\n");
}

std::optional<vqRexxRequest> take_request() {
    if (waiting.empty())
        return std::nullopt;
    vqRexxRequest request = {std::move(waiting.front()), print_reply};
    waiting.pop_front();
    return request;
}

// PeerCommand(text)
int cmd_peer_command(vqState* L) {
    waiting.emplace_back(vm_check_string(L, 1));
    event_set_arexx_source(take_request);
    return 0;
}

const vqTestCommands commands = {{"PeerCommand", cmd_peer_command}};

} // namespace
