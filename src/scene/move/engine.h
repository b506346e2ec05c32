// The inside of the move-object engine, for its commands.
#pragma once

#include <optional>
#include <vector>

#include "display/async_draw.h"
#include "display/frame_pacing.h"
#include "display/geometry.h"
#include "scene/anim/anim.h"
#include "scene/move/path.h"
#include "scene/save_under.h"

// What is moved.
struct vqMoveSubject {
    vqObjectType type = vqObjectType::NoObject;
    vqObjectId id;
    vqSize size;
    vqAnchor anchor;
    vqPoint offset; // added to both ends of the route

    std::vector<vqObjectLock<vqImageObject>> locks;
    std::shared_ptr<vqLayer> layer;
    vqPicture picture; // drawn when it is neither a layer nor a sprite
    vqBlitFlags blit_flags = 0;

    int32_t frame_count = 0; // to cycle through; 0 for what has no frames
    int32_t frame_speed = NORMALSPEED;
    const vqAnim* anim = nullptr; // one of the locked objects
};

// Pixels a frame, or ERR_WRONG_USAGE.
vqResult<int32_t> move_resolve_speed(int32_t speed);

// The point on the output target that an end of the subject's route stands for.
vqPoint move_resolve_position(vqPoint position, const vqMoveSubject& subject);

class vqMoveObject : public vqAsyncDraw {
public:
    // The route is resolved, as for vqMovePath.
    vqMoveObject(vqMoveSubject subject, const vqMoveRoute& route);

    // Puts the subject at the start, unless the engine draws it: then the first step shows it.
    vqError start();

    vqError run_to_end();

    vqAsyncDrawKind kind() const override { return vqAsyncDrawKind::MoveObject; }
    vqError draw_frame() override;
    vqLayer* layer() const override { return subject_.layer.get(); }

private:
    vqError become_layer();
    void grab_background();
    vqError show();
    vqError draw_picture();
    vqError cycle_frames();
    vqDuration frame_time() const;

    vqMoveSubject subject_;
    vqMovePath path_;

    int32_t frame_index_ = 0;
    vqTime next_frame_due_{};
    bool frame_changed_ = false; // its time is to be added once it has been shown

    // Without a layer or a sprite.
    std::optional<vqSaveUnder> background_;
    vqSize target_size_;
    vqPoint drawn_at_;
};
