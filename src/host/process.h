// Other programs. They are started directly, never through a shell, with no descriptor of ours but
// the three standard ones. The end of a child ends the current wait (host/wait.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "host/clock.h"
#include "host/descriptor.h"

enum class vqProcessOutput { Discard, Inherit, Pipe };

struct vqProcessOptions {
    std::vector<std::string> arguments; // the first is a host path, or a name on the search path
    vqProcessOutput output = vqProcessOutput::Discard; // errors are discarded unless it is Inherit
    vqBytes input;                                     // all that its standard input will hold
    std::vector<std::string> environment;              // "NAME=value", on top of ours

    // Host paths that take the place of `input` and `output`.
    std::string input_file;
    std::string output_file;
    bool append_output = false;

    // Becomes its standard input, in place of either.
    const vqDescriptor* input_descriptor = nullptr;

    // Keeps the terminal's Ctrl-C from it, for a program that is meant to outlive the player.
    bool own_session = false;
};

struct vqProcessResult {
    int status = 0; // the exit status; 128 + the signal for one that was killed
    vqBytes output;
};

// A running child. It is killed when this object goes, unless it was detached.
class vqProcess {
public:
    vqProcess(int id, vqDescriptor output) : id_(id), output_(std::move(output)) {}
    vqProcess(vqProcess&& other) noexcept;
    vqProcess& operator=(vqProcess other) noexcept;
    ~vqProcess();

    // Blocks until the buffer is full or the output has ended; returns how much came.
    size_t read(std::span<uint8_t> buffer);

    // Appends the output that is there now, without blocking. False once it has ended.
    bool read_available(vqBytes& output);

    // For a vqWatch; -1 without a pipe.
    int output_descriptor() const { return output_.get(); }

    // Nothing while it runs. Does not block.
    std::optional<int> exit_status();

    // Lets it run on by itself; it is reaped when it ends.
    void detach();

private:
    int id_;
    vqDescriptor output_;
    std::optional<int> status_;
};

// Nothing when the program cannot be started.
std::optional<vqProcess> host_process_start(const vqProcessOptions& options);

// Runs a program to its end and collects its piped output, blocking the caller. Nothing when it
// cannot be started, when it takes longer than `timeout` of real time, or on the break signal.
// plat_await_process (platform/waits.h) is the form that keeps the displays answering.
std::optional<vqProcessResult> host_process_run(const vqProcessOptions& options,
                                                vqDuration timeout);

// The same for a program that was started before, and may have run meanwhile.
std::optional<vqProcessResult> host_process_finish(vqProcess& process, vqDuration timeout);

// Collects the detached children that have ended.
void host_reap_children();
