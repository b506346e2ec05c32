/*
 * Moves one line in and one line out over a socket, without blocking in the socket calls
 * themselves. The watches call receive and transmit when the descriptor is ready, and the two
 * blocking functions drive the same pair with poll. The watches are also the state: reading_ is
 * set while a line may still come, writing_ while bytes are unsent.
 */
#include "host/rexx/connection.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

#include "host/signals.h"

namespace {

constexpr size_t MAX_LINE_LENGTH = 16 << 20;
constexpr size_t BLOCK_SIZE = 16384;

bool would_block() { return errno == EAGAIN || errno == EINTR; }

} // namespace

vqLineConnection::vqLineConnection(vqDescriptor socket) : socket_(std::move(socket)) {
    reading_.emplace(socket_.get(), [this] { receive(); });
    receive();
}

void vqLineConnection::receive() {
    char block[BLOCK_SIZE];
    while (!line_ && incoming_.size() <= MAX_LINE_LENGTH) {
        const ssize_t count = recv(socket_.get(), block, sizeof block, MSG_DONTWAIT);
        if (count < 0 && would_block())
            return;
        if (count <= 0)
            break;
        const std::string_view more(block, count);
        const size_t end = more.find('\n');
        // Without a line feed, end is npos and the whole block is kept; whatever follows a line
        // feed is dropped.
        incoming_ += more.substr(0, end);
        if (end != more.npos)
            line_ = std::move(incoming_);
    }
    incoming_ = std::string();
    // With a line in hand the socket stays open, as the answer still has to go out on it.
    if (!line_)
        shutdown(socket_.get(), SHUT_RDWR);
    reading_.reset();
    host_wake();
}

void vqLineConnection::send(std::string_view line) {
    outgoing_.append(line).push_back('\n');
    writing_.emplace(
        socket_.get(), [this] { transmit(); }, vqWatch::Condition::Writable);
    transmit();
}

void vqLineConnection::transmit() {
    while (sent_ < outgoing_.size()) {
        const ssize_t count = ::send(socket_.get(), &outgoing_[sent_], outgoing_.size() - sent_,
                                     MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count < 0 && would_block())
            return;
        if (count < 0)
            break;
        sent_ += count;
    }
    writing_.reset();
    // The action may destroy this object, so on_sent_ is emptied first and no member is touched
    // afterwards.
    if (on_sent_)
        std::exchange(on_sent_, nullptr)();
}

void vqLineConnection::when_sent(std::function<void()> action) {
    if (writing_)
        on_sent_ = std::move(action);
    else
        action();
}

void vqLineConnection::block_until_ended() {
    while (!has_ended() && !host_break_requested()) {
        // POLLOUT is asked for only while bytes are unsent, since an idle socket is writable and
        // poll would return at once.
        pollfd watched{socket_.get(), static_cast<short>(POLLIN | (writing_ ? POLLOUT : 0)), 0};
        poll(&watched, 1, -1);
        transmit();
        receive();
    }
}

void vqLineConnection::block_until_sent(std::optional<std::chrono::milliseconds> patience) {
    // Dropped so that transmit cannot run an action that destroys the connection inside this loop.
    on_sent_ = nullptr;
    pollfd watched{socket_.get(), POLLOUT, 0};
    while (writing_ && poll(&watched, 1, patience ? static_cast<int>(patience->count()) : -1) != 0)
        transmit();
}
