/*
 * Publishes ports as Unix sockets and connects to those of others. vqPort::create sets up the
 * socket under a lock on the directory. From then on accept_all puts new connections into
 * arriving_, where each reads its own line, and take hands out the first that has a message. One
 * that awaits a reply moves to taken_ until the reply has gone out. Both are linked lists because
 * watches and reply functions refer to connections by address or iterator, which must hold while
 * others come and go.
 */
#include "host/rexx/port.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/text.h"
#include "host/paths.h"
#include "host/places.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t MAX_CONNECTIONS = 256;
constexpr auto LAST_REPLY_PATIENCE = 1s;

// No port's file has this name.
constexpr const char* NEW_SOCKET = ".new";

// A "%" marks each change, so "a/b" becomes "a%-b" and stays apart from a port called "a-b".
// Reserved names get one in front: ".new" becomes "%.new", which leaves NEW_SOCKET free for
// create.
std::string file_of_port(std::string_view name) {
    const bool is_reserved = name.empty() || name.starts_with('.') || name == RAM_SUBDIRECTORY;
    std::string file = is_reserved ? "%" : "";
    for (const char character : name) {
        if (character == '%' || character == '/')
            file += '%';
        file += character == '/' ? '-' : character;
    }
    return file;
}

vqDescriptor new_socket() {
    return vqDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

// An address holds only some hundred characters, so it names the socket by way of a descriptor.
struct Address : sockaddr_un {
    Address(const vqDescriptor& place, const char* rest) : sockaddr_un{AF_UNIX, {}} {
        // sun_path starts out zeroed, and copying at most one less than its size keeps a NUL at
        // the end. Descriptor 7 with "/.new" gives "/proc/self/fd/7/.new".
        text_format("/proc/self/fd/%d%s", place.get(), rest).copy(sun_path, sizeof sun_path - 1);
    }

    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(this); }
};

bool peer_is_our_user(const vqDescriptor& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
}

vqDescriptor connect_to(std::string_view name) {
    const std::optional<std::string> directory = host_runtime_directory();
    if (!directory)
        return {};
    // O_PATH is needed because a socket file cannot be opened for reading or writing.
    const vqDescriptor file(
        open(host_join_path(*directory, file_of_port(name)).c_str(), O_PATH | O_CLOEXEC));
    vqDescriptor socket = new_socket();
    if (!file || connect(socket.get(), Address(file, "").get(), sizeof(Address)) != 0 ||
        !peer_is_our_user(socket))
        return {};
    return socket;
}

} // namespace

// Tries to connect, so a socket file left behind with no listener does not count. The port at the
// other end sees a connection that ends without a line, and make_room discards it.
bool host_port_exists(std::string_view name) { return static_cast<bool>(connect_to(name)); }

std::unique_ptr<vqLineConnection> host_port_send(std::string_view name,
                                                 const vqRexxMessage& message) {
    vqDescriptor socket = connect_to(name);
    if (!socket)
        return nullptr;
    auto connection = std::make_unique<vqLineConnection>(std::move(socket));
    connection->send(rexx_line_of(message));
    return connection;
}

vqResult<std::unique_ptr<vqPort>> vqPort::create(std::string_view name) {
    const std::optional<std::string> path = host_runtime_directory();
    if (!path)
        return ERR_CREATE_PORT;
    // The lock keeps two players from both finding the name free.
    const vqDescriptor directory(open(path->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Held until `directory` closes on return, so the check for the name and the renaming below
    // are one step to other players.
    if (flock(directory.get(), LOCK_EX) != 0)
        return ERR_CREATE_PORT;
    if (host_port_exists(name))
        return error_with_text(ERR_PORT_EXISTS, name);

    // The socket gets its name when it listens already.
    const std::string file = file_of_port(name);
    const Address address(directory, (std::string("/") + NEW_SOCKET).c_str());
    vqDescriptor listener = new_socket();
    // A leftover from a player that ended halfway would make bind fail.
    unlinkat(directory.get(), NEW_SOCKET, 0);
    // renameat also replaces the file of a port that is gone, so a name can be used again.
    if (bind(listener.get(), address.get(), sizeof address) != 0 ||
        listen(listener.get(), SOMAXCONN) != 0 ||
        renameat(directory.get(), NEW_SOCKET, directory.get(), file.c_str()) != 0) {
        unlinkat(directory.get(), NEW_SOCKET, 0);
        return ERR_CREATE_PORT;
    }
    return std::make_unique<vqPort>(std::move(listener), host_join_path(*path, file));
}

vqPort::vqPort(vqDescriptor listener, std::string path)
    : listener_(std::move(listener)), path_(std::move(path)) {
    watch_listener();
}

vqPort::~vqPort() {
    // The name goes first so that no new sender can find the port; those already in the listener's
    // queue are still accepted and answered below.
    unlink(path_.c_str());
    for (accept_all(); const std::optional<Request> request = take(); accept_all())
        request->reply("");
    // block_until_sent drops the action that would erase the connection from taken_, so the list
    // does not change under this loop.
    for (vqLineConnection& connection : taken_)
        connection.block_until_sent(LAST_REPLY_PATIENCE);
}

void vqPort::watch_listener() {
    if (!watch_)
        watch_.emplace(listener_.get(), [this] { accept_all(); });
}

// Among too many, the oldest that has not delivered a message gives way.
bool vqPort::make_room() {
    arriving_.remove_if([](const auto& waiting) { return waiting.has_ended() && !waiting.line(); });
    if (arriving_.size() < MAX_CONNECTIONS)
        return true;
    // Only connections still without a line are given up. When all 256 have delivered, nothing is
    // erased and accepting has to stop.
    const auto stalled = std::ranges::find(arriving_, false, &vqLineConnection::has_ended);
    if (stalled == arriving_.end())
        return false;
    arriving_.erase(stalled);
    return true;
}

void vqPort::accept_all() {
    while (make_room()) {
        vqDescriptor socket(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!socket && errno == EAGAIN)
            return;
        if (!socket)
            break;
        if (peer_is_our_user(socket))
            arriving_.emplace_back(std::move(socket));
    }
    // Connections left in the queue would keep the listener readable while none can be taken. take
    // sets the watch up again.
    watch_.reset();
}

std::optional<vqPort::Request> vqPort::take() {
    watch_listener();
    for (;;) {
        const auto sender = std::ranges::find(arriving_, true, &vqLineConnection::has_ended);
        if (sender == arriving_.end())
            return std::nullopt;
        std::optional<vqRexxMessage> message = rexx_parse_message(sender->line());
        if (message && message->kind != vqRexxMessage::Kind::NoReply) {
            // splice moves the node itself, so `sender` and the pointers held by the connection's
            // watches stay valid.
            taken_.splice(taken_.end(), arriving_, sender);
            return Request{std::move(message->text), [this, sender](std::string_view result) {
                               sender->send(rexx_line_of(vqRexxReply{0, 0, std::string(result)}));
                               // The action may run at once, and `sender` is invalid after it, so
                               // a request is to be answered only once.
                               sender->when_sent([this, sender] { taken_.erase(sender); });
                           }};
        }
        // Either the sender wants no reply or its line made no sense; in the second case the loop
        // goes on to the next.
        arriving_.erase(sender);
        if (message)
            return Request{std::move(message->text), [](std::string_view) {}};
    }
}
