/*
 * Plays the sound of the device with no sound hardware: each step of simulated time asks the
 * source to mix as many frames as fall into it. The mix says whether the source has gone idle,
 * which ends the playing until host_audio_resume, or wants a refill, which is done on the spot.
 * While Listen waits, the frames are also kept, and it returns them as text.
 */
#include "simulated_audio.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/scope.h"
#include "host/audio/device.h"
#include "platform/waits.h"
#include "runtime/command.h"
#include "test_commands.h"

namespace {

using namespace std::chrono_literals;
using Frames = std::vector<vqAudioFrame>;

std::optional<vqAudioSource> device;
bool idle = true;
Frames* recording = nullptr;

// Rounds down a position on the whole time line, not a step's length, so the fractions lost in
// short steps don't add up.
int64_t frames_before(vqTime moment) { return moment * AUDIO_RATE / 1s; }

// Run-length text: two silent frames, then three with 5 left and 7 right, give "2:0 3:5,7".
std::string describe(const Frames& frames) {
    std::string text;
    for (auto run = frames.begin(); run != frames.end();) {
        const auto end = std::find_if(run, frames.end(), [&](auto frame) { return frame != *run; });
        text += (text.empty() ? "" : " ") + std::to_string(end - run) + ":";
        text += std::to_string(run->left);
        if (run->right != run->left)
            text += "," + std::to_string(run->right);
        run = end;
    }
    return text;
}

// Listen(milliseconds)
int cmd_listen(vqState* L) {
    Frames heard;
    const vqOverride listening(recording, &heard);
    plat_wait_event(rt_get_int_arg(L, 1));
    return rt_return_string(L, describe(heard));
}

const vqTestCommands commands = {{"Listen", cmd_listen}};

} // namespace

bool host_audio_open(vqAudioSource source) {
    if (const char* driver = getenv("SDL_AUDIODRIVER"); driver && driver == std::string("dummy"))
        device = source;
    return device.has_value();
}

void host_audio_resume() { idle = false; }
void host_audio_close() { device.reset(); }

bool simulated_audio_runs() { return device && (!idle || recording); }

void simulated_audio_play(vqTime from, vqTime to) {
    Frames frames(frames_before(to) - frames_before(from));
    const vqAudioState state = idle ? vqAudioState::Idle : device->mix(frames);
    idle = state == vqAudioState::Idle;
    if (state == vqAudioState::NeedsRefill)
        device->refill();
    if (recording)
        recording->insert(recording->end(), frames.begin(), frames.end());
}
