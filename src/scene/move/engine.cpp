/*
 * Moves a subject along its path, one step a frame. start() settles how it is shown: as a sprite,
 * as a layer, or as a picture over a saved background. Each draw_frame() then advances the path,
 * shows the new position and lets the animation move on. No frame may be drawn before start(),
 * which grabs the background that draw_picture() uses. frame_index_ counts from 0, while sprites
 * and layers are given frame numbers from 1.
 */
#include "scene/move/engine.h"

#include "display/display.h"
#include "image/renderer.h"
#include "platform/waits.h"
#include "scene/anim/frame_time.h"
#include "scene/sprite/sprite.h"
#include "scene/text/text_object.h"

namespace {

// Searched from the end of the list, so of several layers with the same type and id the last is
// taken.
std::shared_ptr<vqLayer> topmost_layer_of(vqObjectType type, vqObjectId id) {
    for (const auto& layer : std::views::reverse(current_output.target->layers))
        if (layer->type == type && layer->creation_id == id)
            return layer;
    return nullptr;
}

} // namespace

vqResult<int32_t> move_resolve_speed(int32_t speed) {
    switch (speed) {
    case NORMALSPEED:
        return 10;
    case FASTSPEED:
        return 15;
    case SLOWSPEED:
        return 5;
    }
    // The path divides by the speed, so 0 must not get past here.
    if (speed < 1)
        return ERR_WRONG_USAGE;
    return speed;
}

vqPoint move_resolve_position(vqPoint position, const vqMoveSubject& subject) {
    return gfx_resolve_position(position, subject.size, subject.anchor) + subject.offset;
}

// The path reads the size from subject_, since the parameter has been moved from by then. So
// subject_ must stay declared before path_.
vqMoveObject::vqMoveObject(vqMoveSubject subject, const vqMoveRoute& route)
    : subject_(std::move(subject)),
      path_(route, subject_.size, current_output.target->script.size.height),
      drawn_at_(route.from) {}

vqError vqMoveObject::start() {
    const bool is_object = subject_.type != vqObjectType::NoObject;
    if (current_output.display->layers_on && is_object && !subject_.layer)
        VQ_TRY(become_layer());
    if (subject_.layer || subject_.type == vqObjectType::Sprite)
        VQ_TRY(show());
    else
        grab_background();
    next_frame_due_ = host_now() + frame_time();
    return VQ_OK;
}

vqError vqMoveObject::become_layer() {
    subject_.layer = topmost_layer_of(subject_.type, subject_.id);
    if (subject_.layer)
        return VQ_OK;
    const vqDrawOrder order = {.quiet = true};
    if (subject_.type == vqObjectType::TextObject)
        VQ_TRY(layer_create_textobj(*VQ_TRY(textobj_find(subject_.id)), path_.position(), order));
    else
        VQ_TRY(gfx_draw_object({.type = subject_.type,
                                .id = subject_.id,
                                .position = path_.position(),
                                .order = order}));
    subject_.layer = current_output.target->layers.back();
    return VQ_OK;
}

void vqMoveObject::grab_background() {
    target_size_ = current_output.target->current.size;
    background_.emplace(rect_of(target_size_));
}

vqError vqMoveObject::run_to_end() {
    while (!finished && !plat_pump_messages()) {
        if (background_ && current_output.target->current.size != target_size_)
            grab_background();
        VQ_TRY(draw_frame());
        gfx_wait_frame();
    }
    return VQ_OK;
}

// finished is set before cycle_frames() reads it. That method also divides by the frame count, so
// a subject without frames must not reach it.
vqError vqMoveObject::draw_frame() {
    path_.advance();
    finished = path_.has_ended();
    VQ_TRY(show());
    return subject_.frame_count > 0 ? cycle_frames() : VQ_OK;
}

vqError vqMoveObject::show() {
    if (subject_.type == vqObjectType::Sprite)
        return sprite_show(subject_.id, path_.position(), frame_index_ + 1);
    if (!subject_.layer)
        return draw_picture();
    layers_refresh_rect(layer_move_to(*subject_.layer, path_.position()));
    return VQ_OK;
}

vqError vqMoveObject::draw_picture() {
    if (subject_.anim && !subject_.picture.bitmap) {
        subject_.picture = VQ_TRY(anim_get_frame(*subject_.anim, frame_index_));
        frame_changed_ = true;
    }
    // Each is cut first, since the far ends of a long step may not fit into one rectangle.
    const auto covered = [this](vqPoint at) {
        return rect_intersect(rect_at(at, subject_.size), rect_of(target_size_));
    };
    // The area spans the last place and the new one, so the old picture goes as the new one
    // appears: 50 pixels of width moved from x 100 to 110 need an area 60 wide.
    const vqPoint position = path_.position();
    background_->show(subject_.picture, position, rect_unite(covered(drawn_at_), covered(position)),
                      subject_.blit_flags);
    drawn_at_ = position;
    return VQ_OK;
}

// A new frame's time is added a step after the switch. If a frame due at 1000 is replaced at 1016,
// the due time becomes 1016, and the next call adds the new frame's own time to that. Lateness is
// not made up, so no frame is skipped.
vqError vqMoveObject::cycle_frames() {
    if (std::exchange(frame_changed_, false))
        next_frame_due_ += frame_time();
    const vqTime now = host_now();
    if (now <= next_frame_due_)
        return VQ_OK;

    frame_index_ = (frame_index_ + 1) % subject_.frame_count;
    next_frame_due_ = now;
    frame_changed_ = true;
    // Emptied so that draw_picture() fetches the new frame of an animation.
    subject_.picture = {};
    if (subject_.layer) {
        const vqRect area =
            VQ_TRY(layer_set_frame(*subject_.layer, path_.position(), frame_index_ + 1));
        if (finished) // otherwise the next step repaints it
            layers_refresh_rect(area);
    }
    return VQ_OK;
}

vqDuration vqMoveObject::frame_time() const {
    return anim_frame_time(subject_.frame_speed, subject_.anim, frame_index_);
}

vqResult<std::shared_ptr<vqMoveObject>> move_object_run(const vqExternalMove& request) {
    constexpr vqPoint RUN_UP = {10, 10};

    vqMoveSubject subject = {
        .size = request.size, .picture = request.picture, .blit_flags = request.blit_flags};
    if (request.layer) {
        subject.layer = request.layer->shared_from_this();
        subject.anchor = request.layer->anchor;
    }
    vqMoveRoute route = request.route;
    route.speed = VQ_TRY(move_resolve_speed(route.speed));
    route.from = move_resolve_position(route.from, subject);
    route.to = move_resolve_position(route.to, subject);
    // Compared only once resolved, since different special positions can stand for the same point.
    // The path needs ends that differ: it divides by the distance between them.
    if (route.from == route.to)
        route.from = route.from - RUN_UP;

    const auto move = std::make_shared<vqMoveObject>(std::move(subject), route);
    VQ_TRY(move->start());
    return move;
}

vqResult<bool> move_object_step(vqMoveObject& move) {
    VQ_TRY(move.draw_frame());
    return move.finished;
}
