/*
 * Starts programs with posix_spawn and follows them to their end. host_process_start sets up the
 * standard streams and returns a vqProcess, which owns the child's id and our end of its output
 * pipe; host_process_finish then reads until the output ends and waits for the status. A nonzero
 * id means that this object still has to reap the child: moving, detaching or collecting the
 * status sets it to 0, and the destructor kills whatever is left. Detached ids move to a shared
 * list that each new start sweeps.
 */
#include "host/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/signals.h"
#include "host/wait.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* NULL_DEVICE = "/dev/null";
// A child killed by signal 9 reports 128 + 9 = 137.
constexpr int KILLED_STATUS_BASE = 128;
constexpr size_t PIPE_BLOCK = 65536;

std::vector<pid_t> detached_children;

// What posix_spawn is told beside the program and its words.
class SpawnSettings {
public:
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    // Blocked and ignored signals would otherwise carry over into the new program, so it starts
    // with none blocked and all at their defaults. The attributes take effect only through the
    // matching flags.
    explicit SpawnSettings(bool own_session) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&attributes, &signals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                  (own_session ? POSIX_SPAWN_SETSID : 0));
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }

    // The actions keep a copy of the path, so a temporary string will do.
    void open(int stream, const std::string& path, int flags) {
        posix_spawn_file_actions_addopen(&actions, stream, path.c_str(), flags, DEFFILEMODE);
    }

    // Only the number is recorded: the descriptor must stay open until the spawn. The duplicate
    // that the child gets does not inherit close-on-exec.
    void connect(int stream, const vqDescriptor& descriptor) {
        posix_spawn_file_actions_adddup2(&actions, descriptor.get(), stream);
    }
};

// A file in memory takes any amount without waiting for the child to read it.
vqDescriptor file_holding(vqByteView bytes) {
    // pwrite leaves the file position at 0, where the child will begin to read; a plain write
    // would leave it at the end. A short write closes the file, which the caller takes as failure.
    vqDescriptor file(memfd_create("input", MFD_CLOEXEC));
    if (file && pwrite(file.get(), bytes.data(), bytes.size(), 0) != std::ssize(bytes))
        file.close();
    return file;
}

// The pointers lead into the strings themselves, which must stay alive and unchanged while they
// are in use.
std::vector<char*> pointers_to(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    return pointers;
}

std::vector<char*> environment_with(const std::vector<std::string>& settings) {
    std::vector<char*> environment = pointers_to(settings);
    for (char** inherited = environ; *inherited; ++inherited) {
        const std::string_view setting = *inherited;
        // The name includes its "=", so that a setting for PATH does not also displace PATHEXT.
        const std::string_view name = setting.substr(0, setting.find('=') + 1);
        if (std::ranges::none_of(settings, [&](const auto& own) { return own.starts_with(name); }))
            environment.push_back(*inherited);
    }
    environment.push_back(nullptr);
    return environment;
}

bool becomes_readable(int descriptor, std::chrono::milliseconds timeout) {
    pollfd watched{descriptor, POLLIN, 0};
    // A closed pipe counts as readable too, so the end of the output also ends the wait.
    return poll(&watched, 1, static_cast<int>(timeout.count())) > 0;
}

} // namespace

// The source is left with id 0, so its destructor neither kills nor waits.
vqProcess::vqProcess(vqProcess&& other) noexcept
    : id_(std::exchange(other.id_, 0)), output_(std::move(other.output_)), status_(other.status_) {}

// The swap leaves the former child in the parameter, whose destructor kills and reaps it.
vqProcess& vqProcess::operator=(vqProcess other) noexcept {
    std::swap(id_, other.id_);
    std::swap(output_, other.output_);
    std::swap(status_, other.status_);
    return *this;
}

vqProcess::~vqProcess() {
    if (id_ == 0)
        return;
    kill(id_, SIGKILL);
    // Without the wait the killed child would remain as a zombie. A signal may interrupt the wait,
    // which is then repeated.
    while (waitpid(id_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

size_t vqProcess::read(std::span<uint8_t> buffer) {
    size_t done = 0;
    while (done < buffer.size()) {
        // A pipe hands over what it has, often less than was asked for, so one read is not enough.
        const ssize_t count = ::read(output_.get(), &buffer[done], buffer.size() - done);
        if (count > 0)
            done += count;
        else if (count == 0 || errno != EINTR)
            break;
    }
    return done;
}

bool vqProcess::read_available(vqBytes& output) {
    // Without a pipe this is false at once, as if the output had ended; with a quiet but open pipe
    // it is true.
    if (!output_ || !becomes_readable(output_.get(), 0ms))
        return static_cast<bool>(output_);
    const size_t before = output.size();
    // Makes room for a full block, then cuts back to what came: 100 bytes before and 20 read leave
    // 120. An error counts as no bytes.
    output.resize(before + PIPE_BLOCK);
    const ssize_t count = ::read(output_.get(), &output[before], PIPE_BLOCK);
    output.resize(before + std::max<ssize_t>(count, 0));
    return count > 0;
}

std::optional<int> vqProcess::exit_status() {
    int status = 0;
    // waitpid gives 0 while the child runs. Once it has ended the status is kept, and later calls
    // return it without asking the system again.
    if (id_ != 0 && waitpid(id_, &status, WNOHANG) != 0) {
        status_ = WIFSIGNALED(status) ? KILLED_STATUS_BASE + WTERMSIG(status) : WEXITSTATUS(status);
        id_ = 0;
    }
    return status_;
}

void vqProcess::detach() {
    if (id_ != 0)
        detached_children.push_back(std::exchange(id_, 0));
}

std::optional<vqProcess> host_process_start(const vqProcessOptions& options) {
    if (options.arguments.empty())
        return std::nullopt;
    host_wake_when_children_end();
    host_reap_children();
    SpawnSettings settings(options.own_session);

    // Declared outside the branches because the file has to be open when the child is spawned.
    vqDescriptor input;
    if (options.input_descriptor)
        settings.connect(STDIN_FILENO, *options.input_descriptor);
    else if (options.input.empty())
        settings.open(STDIN_FILENO, options.input_file.empty() ? NULL_DEVICE : options.input_file,
                      O_RDONLY);
    else if ((input = file_holding(options.input)))
        settings.connect(STDIN_FILENO, input);
    else
        return std::nullopt;

    // its_end closes when this function returns. While we held it open, reading our end would
    // never reach the end of the output. With an output file there is no pipe and our_end stays
    // empty.
    vqDescriptor our_end, its_end;
    if (!options.output_file.empty()) {
        settings.open(STDOUT_FILENO, options.output_file,
                      O_WRONLY | O_CREAT | (options.append_output ? O_APPEND : O_TRUNC));
    } else if (options.output == vqProcessOutput::Pipe) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return std::nullopt;
        our_end = vqDescriptor(ends[0]);
        its_end = vqDescriptor(ends[1]);
        settings.connect(STDOUT_FILENO, its_end);
    } else if (options.output == vqProcessOutput::Discard) {
        settings.open(STDOUT_FILENO, NULL_DEVICE, O_WRONLY);
    }
    if (options.output != vqProcessOutput::Inherit)
        settings.open(STDERR_FILENO, NULL_DEVICE, O_WRONLY);
    // Actions run in the order they were added. This one must be last, or it would close the
    // descriptors that the earlier ones duplicate.
    posix_spawn_file_actions_addclosefrom_np(&settings.actions, STDERR_FILENO + 1);

    std::vector<char*> words = pointers_to(options.arguments);
    words.push_back(nullptr);
    pid_t id = 0;
    // The temporary environment lives until the end of this full expression, which covers the
    // call.
    if (posix_spawnp(&id, words[0], &settings.actions, &settings.attributes, words.data(),
                     environment_with(options.environment).data()) != 0)
        return std::nullopt;
    return vqProcess(id, std::move(our_end));
}

std::optional<vqProcessResult> host_process_run(const vqProcessOptions& options,
                                                vqDuration timeout) {
    std::optional<vqProcess> process = host_process_start(options);
    if (!process)
        return std::nullopt;
    // If this gives nothing, the child is killed as process goes out of scope.
    return host_process_finish(*process, timeout);
}

std::optional<vqProcessResult> host_process_finish(vqProcess& process, vqDuration timeout) {
    host_prepare_to_block();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    vqBytes output;
    // Giving up leaves the child to the caller's object, still running if it has not ended, and
    // drops the output read so far.
    while (!host_break_requested() && std::chrono::steady_clock::now() < deadline) {
        // The output is drained before the status is asked for, so a result holds all of it. The
        // 50 ms limit lets a silent child be checked against the deadline and the break signal.
        // Once the output has ended, the status is polled every millisecond.
        if (process.read_available(output))
            becomes_readable(process.output_descriptor(), 50ms);
        else if (const std::optional<int> status = process.exit_status())
            return vqProcessResult{*status, std::move(output)};
        else
            poll(nullptr, 0, 1);
    }
    return std::nullopt;
}

void host_reap_children() {
    // Only 0 means still running. Both an id that was reaped and an error take the entry off the
    // list.
    std::erase_if(detached_children, [](pid_t id) { return waitpid(id, nullptr, WNOHANG) != 0; });
}
