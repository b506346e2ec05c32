#include "display/frame_pacing.h"

#include "display/display.h"
#include "host/wait.h"
#include "platform/waits.h"

namespace {

constexpr int32_t DEFAULT_REFRESH_RATE = 60;
constexpr vqDuration SECOND = std::chrono::seconds(1);

struct Pacing {
    int32_t refresh_rate = DEFAULT_REFRESH_RATE;
    int32_t limit = 0;
};

Pacing pacing;

// Does not pump: nothing changes under the caller.
void wait_for_vertical_blank() {
    const int64_t next = host_now() * pacing.refresh_rate / SECOND + 1;
    const vqTime blank =
        (next * SECOND + vqDuration(pacing.refresh_rate - 1)) / pacing.refresh_rate;
    while (host_now() < blank)
        host_wait(blank);
}

} // namespace

void gfx_wait_frame() {
    if (pacing.limit <= pacing.refresh_rate)
        wait_for_vertical_blank();
    if (pacing.limit == 0)
        return;
    vqTime& last_frame = current_output.display->window.last_frame_time;
    const vqDuration elapsed = host_now() - last_frame;
    if (elapsed < SECOND / pacing.limit)
        plat_wait_event_timeout(1000 / pacing.limit - static_cast<int32_t>(elapsed.count() / 1000));
    else
        display_present_due();
    last_frame = host_now();
}

int32_t gfx_frame_rate() { return pacing.limit ? pacing.limit : pacing.refresh_rate; }
void gfx_set_frame_limit(int32_t frames_per_second) {
    pacing.limit = std::max(0, frames_per_second);
}
vqDuration gfx_refresh_period() { return SECOND / pacing.refresh_rate; }

void gfx_set_refresh_rate(int32_t hertz) {
    pacing.refresh_rate = hertz > 0 ? hertz : DEFAULT_REFRESH_RATE;
}
