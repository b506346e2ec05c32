/*
 * Plays the mixed sound through SDL. SDL's audio thread calls for frames, which the source mixes,
 * while a streaming thread refills the source and closes or reopens the output. The two meet in a
 * few flags under one mutex, and the streaming thread sleeps until a flag gives it a job. After a
 * long idle time the output is closed; resuming resets the idle count, which makes the thread open
 * it again.
 */
#include "host/audio/device.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

constexpr int BLOCK_FRAMES = 512;
// At 48,000 frames a second, for example, this would be 512,000,000 / 48,000 = 10,666
// microseconds.
constexpr std::chrono::microseconds BLOCK_TIME{BLOCK_FRAMES * 1'000'000 / AUDIO_RATE};

// A paused SDL device goes on waking its thread to play silence, so an idle one is closed.
constexpr int64_t IDLE_FRAMES_BEFORE_CLOSING = 5 * AUDIO_RATE;

class Device {
public:
    explicit Device(vqAudioSource source) : source_(source) {}
    // SDL's callback and the streaming thread both hold a pointer to this object, so it must not
    // be copied.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    ~Device() {
        // The thread has to end first, because output_ belongs to it while it runs.
        change([&] { ending_ = true; });
        SDL_WaitThread(streaming_thread_, nullptr);
        close_output();
    }

    bool start() {
        // Opened before the thread exists, so the two never handle output_ at the same time.
        if (!open_output())
            return false;
        const auto run = [](void* self) {
            static_cast<Device*>(self)->serve();
            return 0;
        };
        streaming_thread_ = SDL_CreateThread(run, "Velquorin streaming task", this);
        return streaming_thread_ != nullptr;
    }

    void resume() {
        change([&] { idle_frames_ = 0; });
    }

private:
    enum class Job { Refill, Close, Reopen, End };

    template <typename Change>
    void change(Change apply) {
        const std::scoped_lock lock(mutex_);
        apply();
        changed_.notify_one();
    }

    // Call this with the mutex held.
    bool is_asleep() const { return idle_frames_ >= IDLE_FRAMES_BEFORE_CLOSING; }

    void fill(std::span<vqAudioFrame> frames) {
        // Mixing is done without the lock, so a resume or the streaming thread need not wait for
        // it.
        const vqAudioState state = source_.mix(frames);
        const std::scoped_lock lock(mutex_);
        idle_frames_ = state == vqAudioState::Idle ? idle_frames_ + std::ssize(frames) : 0;
        // A request stays set until wait_for_job takes it, even if later blocks need no refill.
        refill_due_ |= state == vqAudioState::NeedsRefill;
        if (refill_due_ || is_asleep())
            changed_.notify_one();
    }

    bool open_output() {
        const SDL_AudioSpec format{
            .freq = AUDIO_RATE,
            .format = AUDIO_S16SYS,
            .channels = 2,
            .samples = BLOCK_FRAMES,
            .callback =
                [](void* self, Uint8* bytes, int size) {
                    static_cast<Device*>(self)->fill(
                        {reinterpret_cast<vqAudioFrame*>(bytes), size / sizeof(vqAudioFrame)});
                },
            .userdata = this,
        };
        output_ = SDL_OpenAudioDevice(nullptr, false, &format, nullptr, 0);
        // SDL opens a device paused; without this the callback would not get any sound to deliver.
        if (output_)
            SDL_PauseAudioDevice(output_, false);
        return output_ != 0;
    }

    // Do not call this with the mutex held: SDL waits for a running callback to finish, and that
    // callback needs the mutex in fill.
    void close_output() {
        if (output_)
            SDL_CloseAudioDevice(output_);
        output_ = 0;
    }

    Job wait_for_job() {
        // The flags are tested before the first wait, so a notification sent while the thread was
        // busy is not lost.
        for (std::unique_lock lock(mutex_);; changed_.wait(lock)) {
            if (ending_)
                return Job::End;
            if (refill_due_) {
                refill_due_ = false;
                return Job::Refill;
            }
            // True in two cases: asleep with an open output, which is to be closed, and awake
            // without one, which is to be reopened.
            if (is_asleep() == (output_ != 0))
                return output_ ? Job::Close : Job::Reopen;
        }
    }

    // Where the output has gone for good, sounds still take their time and come to their end.
    void play_to_nobody() {
        std::array<vqAudioFrame, BLOCK_FRAMES> unheard;
        // Each deadline is counted from the last one and not from the present, so time spent
        // mixing does not slow the sounds down.
        for (auto due = std::chrono::steady_clock::now();; due += BLOCK_TIME) {
            // The lock ends with this statement, as fill takes the same mutex.
            if (std::unique_lock lock(mutex_);
                changed_.wait_until(lock, due, [&] { return ending_ || is_asleep(); }))
                return;
            fill(unheard);
            source_.refill();
        }
    }

    void serve() {
        for (Job job; (job = wait_for_job()) != Job::End;) {
            if (job == Job::Refill)
                source_.refill();
            else if (job == Job::Close)
                close_output();
            else if (!open_output())
                play_to_nobody();
        }
    }

    const vqAudioSource source_;
    SDL_AudioDeviceID output_ = 0; // the streaming thread's, while that runs
    SDL_Thread* streaming_thread_ = nullptr;

    std::mutex mutex_; // guards the rest
    std::condition_variable changed_;
    int64_t idle_frames_ = 0;
    bool refill_due_ = false;
    bool ending_ = false;
};

// Made on first use, so that an exit ends the threads before the source's own state is destroyed.
std::optional<Device>& device() {
    static std::optional<Device> instance;
    return instance;
}

} // namespace

bool host_audio_open(vqAudioSource source) {
    // Keeps SDL from catching the interrupt and terminate signals. Hints have to be set before the
    // subsystem starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Velquorin");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (!device().emplace(source).start())
        host_audio_close();
    return device().has_value();
}

// Needs an open device.
void host_audio_resume() { device()->resume(); }

void host_audio_close() {
    if (!device())
        return;
    // The device goes before the subsystem that its output depends on. A second close finds no
    // device and returns above, so the subsystem is not quit twice.
    device().reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
