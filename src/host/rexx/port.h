// Public ARexx ports: Unix sockets in the user's runtime directory, named after the port.
//
// A connection carries one message and its reply. Both ends deal only with processes of their own
// user. See docs/arexx.md.
#pragma once

#include <list>
#include <memory>

#include "base/error.h"
#include "host/rexx/connection.h"
#include "host/rexx/message.h"

constexpr size_t MAX_PORT_NAME = 127;

bool host_port_exists(std::string_view name);

// The line that comes back is the reply. Null when there is no such port.
std::unique_ptr<vqLineConnection> host_port_send(std::string_view name,
                                                 const vqRexxMessage& message);

class vqPort {
public:
    struct Request {
        std::string text;
        std::function<void(std::string_view result)> reply; // only while the port exists
    };

    // Takes over a socket that nobody listens on. Fails with ERR_PORT_EXISTS and the name, or with
    // ERR_CREATE_PORT.
    static vqResult<std::unique_ptr<vqPort>> create(std::string_view name);

    vqPort(vqDescriptor listener, std::string path);

    // Sends back the messages that are still waiting, and removes the socket.
    ~vqPort();

    // The oldest waiting message. Each new one ends the current wait.
    std::optional<Request> take();

private:
    using Connections = std::list<vqLineConnection>;

    void watch_listener();
    void accept_all();
    bool make_room();

    vqDescriptor listener_;
    std::string path_;
    std::optional<vqWatch> watch_; // not while no more connections can be taken
    Connections arriving_;
    Connections taken_; // until their reply has gone out
};
