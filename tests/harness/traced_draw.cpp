// An asynchronous draw that draws nothing and prints what it is asked to do.
#include "display/async_draw.h"
#include "platform/debug.h"
#include "runtime/command.h"
#include "test_commands.h"

namespace {

// Frames count from 1, and each call adds to the same line of output: drawing both frames of
// TracedDraw(2) prints "draw(1) draw(2) ". The state queries and go_to_frame print nothing.
class TracedDraw : public vqAsyncDraw {
public:
    explicit TracedDraw(int32_t count) : count_(count) {}

    vqAsyncDrawKind kind() const override { return vqAsyncDrawKind::Transition; }
    int32_t frame_count() const override { return count_; }
    int32_t current_frame() const override { return frame_; }

    vqError draw_frame() override {
        trace("draw", ++frame_);
        // Compares for equality, so the draw is finished just when the last frame is drawn: with a
        // count of 3, after the third call from the start.
        finished = frame_ == count_;
        return VQ_OK;
    }

    // The next draw_frame draws the frame after this one: going to 4 makes it print "draw(5) ".
    vqError go_to_frame(int32_t frame) override {
        frame_ = frame;
        return VQ_OK;
    }

    void show_current_frame() override { trace("show", frame_); }
    void complete(bool all_frames_drawn) override { trace("complete", all_frames_drawn); }
    void finish(bool completed) override { trace("finish", completed); }

private:
    static void trace(const char* call, int32_t value) {
        plat_debug_print(text_format("%s(%d) ", call, value));
    }

    int32_t count_;
    int32_t frame_ = 0;
};

// TracedDraw(frames)
int cmd_traced_draw(vqState* L) {
    return rt_return_id(L, asyncdraw_register(std::make_shared<TracedDraw>(vm_check_int(L, 1))));
}

const vqTestCommands commands = {{"TracedDraw", cmd_traced_draw}};

} // namespace
