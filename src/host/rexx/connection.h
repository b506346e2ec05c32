// A socket that carries one line each way.
//
// It does its reading and writing from inside the player's waits, so a peer that stalls holds
// nothing up. The arrival of the line ends the current wait.
#pragma once

#include <optional>
#include <string>

#include "host/descriptor.h"
#include "host/wait.h"

class vqLineConnection {
public:
    explicit vqLineConnection(vqDescriptor socket);

    // Whether the line has come, or never will: the peer has gone, or sends too much.
    bool has_ended() const { return !reading_; }
    const std::optional<std::string>& line() const { return line_; }

    void send(std::string_view line);

    // Runs `action` once all is sent or the peer has gone, which may be now. It may destroy this.
    void when_sent(std::function<void()> action);

    // These two serve nothing else meanwhile. The first gives up on the break signal, the second
    // when the peer has taken nothing for that long.
    void block_until_ended();
    void block_until_sent(std::optional<std::chrono::milliseconds> patience);

private:
    void receive();
    void transmit();

    vqDescriptor socket_;
    std::string incoming_;
    std::optional<std::string> line_;
    std::string outgoing_;
    size_t sent_ = 0;
    std::function<void()> on_sent_;
    std::optional<vqWatch> reading_;
    std::optional<vqWatch> writing_;
};
