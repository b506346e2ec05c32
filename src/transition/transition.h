// A transition from its preparation to its release.
//
// The driver plays one to its end through the same calls by which a script steps an asynchronous
// one. Only the latter hears of changes to its layer, and then rebuilds the frame it has reached.
#pragma once

#include "display/async_draw.h"
#include "transition/stage.h"

class vqTransition final : public vqAsyncDraw {
public:
    explicit vqTransition(const vqFXRequest& request);

    // Prepares the pictures and sets the effect up. Whatever comes of it, finish() must follow.
    vqError start();

    // Before finish(): the layer is to be as it was before the command, which will start again.
    void take_back() { taken_back_ = true; }

    // Before finish(): the display has been refilled, so there is no final picture to show.
    void interrupt() { interrupted_ = true; }

    vqAsyncDrawKind kind() const override { return vqAsyncDrawKind::Transition; }
    vqError draw_frame() override;
    void complete(bool all_frames_drawn) override;
    void finish(bool completed) override;

    int32_t frame_count() const override { return effect_ ? effect_->frame_count() : 0; }
    int32_t current_frame() const override { return frame_; }
    vqError go_to_frame(int32_t frame) override;
    void show_current_frame() override;
    void set_showing_deferred(bool deferred) override { showing_deferred_ = deferred; }

    vqLayer* layer() const override { return stage_.layer.get(); }
    vqBGPic* incoming_bgpic() const override { return stage_.emulated_bgpic.get(); }
    void layer_changed(vqLayer& layer) override;

private:
    vqError set_up_effect();
    void attach_layer_picture();
    void render_emulated_scene();
    void show_scene_in_layer();
    void uncover_layer();
    void rebuild_frame(int32_t frame);
    vqError refresh_frame();
    vqError follow_layer();
    vqError start_over();
    void end_bgpic();
    void end_layer();

    const vqFXRequest request_;
    const vqEffectFamily& family_;
    vqImageLock lock_;
    vqStage stage_;
    vqCanvas canvas_{stage_};
    std::unique_ptr<vqEffect> effect_; // null after a rebuild that failed

    int32_t frame_ = 0;
    bool showing_deferred_ = false;
    bool completed_ = false;
    bool interrupted_ = false;
    bool taken_back_ = false;
};
