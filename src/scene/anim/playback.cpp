// Playing an anim in one place, at once or as an asynchronous draw.
//
// With layers on, the anim becomes a layer whose frame changes. Otherwise each frame is drawn into
// the display, over the saved background where it has transparency.
#include "base/scope.h"
#include "display/async_draw.h"
#include "image/output.h"
#include "image/renderer.h"
#include "platform/waits.h"
#include "runtime/command.h"
#include "scene/anim/commands.h"
#include "scene/anim/frame_time.h"
#include "scene/anim/loading.h"
#include "scene/layers/layer.h"
#include "scene/save_under.h"

namespace {

constexpr int OPTIONS_ARG = 4;

struct PlayRequest {
    vqPoint position;
    int32_t speed = 0;
    int32_t times = 1; // below 1 for ever
    bool async = false;
};

class Playback : public vqAsyncDraw {
public:
    Playback(vqObjectLock<vqAnim> anim, const PlayRequest& request, const vqTransform& transform)
        : anim_(std::move(anim)), speed_(request.speed), passes_left_(request.times),
          transform_(transform) {}

    vqAsyncDrawKind kind() const override { return vqAsyncDrawKind::Anim; }
    vqLayer* layer() const override { return layer_.get(); }

    vqError start(vqPoint position) {
        if (anim_->frame_count() == 0)
            return ERR_FRAME_RANGE;
        position = gfx_resolve_position(position, anim_->stored_size(), transform_.anchor);
        VQ_TRY(current_output.display->layers_on ? make_layer(position) : place(position));
        clock_ = host_now();
        return VQ_OK;
    }

    vqError draw_frame() override {
        const vqTime now = host_now();
        if (now <= clock_)
            return VQ_OK;
        VQ_TRY(show_frame());
        clock_ = now + frame_time();
        advance();
        return VQ_OK;
    }

    vqError play_to_end() {
        while (!finished && !plat_pump_messages()) {
            if (!layer_ && current_output.target->current.size != target_size_)
                VQ_TRY(save_background());
            VQ_TRY(show_frame());
            if (const vqDuration time = frame_time(); time > vqDuration::zero()) {
                plat_wait_until(clock_ + time);
                clock_ = host_now();
            }
            advance();
            gfx_wait_frame();
        }
        return VQ_OK;
    }

private:
    vqError make_layer(vqPoint position) {
        VQ_TRY(gfx_draw_object({.type = vqObjectType::Anim,
                                .id = anim_->id,
                                .position = position,
                                .transform = &transform_}));
        layer_ = current_output.target->layers.back();
        return VQ_OK;
    }

    vqError place(vqPoint position) {
        const vqSize size = anim_->stored_size();
        const vqMatrix& matrix = transform_.matrix;
        area_ = rect_at(position, size);
        if (!matrix.is_identity())
            area_ = rect_at(gfx_transform_bounds(area_, transform_.anchor, matrix).origin(),
                            xform_image_size(matrix, size));
        area_ = area_.moved_by(-transform_.anchor.offset_in(size));
        return save_background();
    }

    vqError save_background() {
        target_size_ = current_output.target->current.size;
        const vqRect visible = rect_intersect(area_, rect_of(target_size_));
        if (visible.empty())
            return ERR_WRONG_USAGE;
        background_.emplace(visible);
        return VQ_OK;
    }

    vqError show_frame() {
        if (layer_) {
            layers_refresh_rect(
                VQ_TRY(layer_set_frame(*layer_, {USELAYERPOSITION, USELAYERPOSITION}, index_ + 1)));
            return VQ_OK;
        }
        vqPicture picture = VQ_TRY(anim_get_stored_frame(*anim_.get(), index_));
        if (!transform_.matrix.is_identity())
            picture = xform_build_image(picture, rect_of(picture.size()), {}, transform_.anchor,
                                        transform_.matrix, transform_.smooth)
                          .picture;
        if (picture.has_transparency())
            background_->show(picture, area_.origin(), area_);
        else
            gfx_show_drawing(picture, blit_whole(picture.size(), area_.origin()));
        return VQ_OK;
    }

    vqDuration frame_time() const { return anim_frame_time(speed_, anim_.get(), index_); }

    void advance() {
        index_ = (index_ + 1) % anim_->frame_count();
        if (index_ == 0 && passes_left_ > 0)
            finished = --passes_left_ == 0;
    }

    vqObjectLock<vqAnim> anim_;
    int32_t speed_;
    int32_t passes_left_;
    vqTransform transform_;
    int32_t index_ = 0;
    vqTime clock_{}; // when this frame's time began or, as an asynchronous draw, when it ends

    std::shared_ptr<vqLayer> layer_;

    // Without a layer.
    vqRect area_;
    vqSize target_size_;
    std::optional<vqSaveUnder> background_;
};

vqResult<vqTransform> read_transform(vqState* L, const vqAnim& anim) {
    vqOptionRules rules = {.reads_layer = false};
    rules.initial.size = anim.size;
    xform_update_for_size(rules.initial, anim.stored_size());
    return VQ_TRY(xform_parse_options(L, OPTIONS_ARG, anim.stored_size(), rules)).transform;
}

int anim_play(vqState* L, vqObjectId id, const PlayRequest& request) {
    VQ_TRY(output_check_nothing_selected());
    // Locked before the options are read, whose script code may try to free or replace it.
    vqObjectLock<vqAnim> anim = anim_lock(*VQ_TRY(anim_find(id)));
    const vqTransform transform = VQ_TRY(read_transform(L, *anim.get()));
    VQ_TRY(output_check_nothing_selected());
    const auto playback = std::make_shared<Playback>(std::move(anim), request, transform);
    VQ_TRY(playback->start(request.position));
    return request.async ? rt_return_id(L, asyncdraw_register(playback)) : playback->play_to_end();
}

} // namespace

// PlayAnim(id, x, y[, speed[, times]])
// PlayAnim(id, x, y, options)
int cmd_play_anim(vqState* L) {
    const int count = rt_check_arg_count(L, 3, 5);
    const vqObjectId id = rt_get_object_id_arg(L, 1);
    if (output_is_object(vqObjectType::Anim, id))
        display_restore_output(*current_output.display);

    PlayRequest request = {rt_get_point_args(L, 2)};
    if (count == OPTIONS_ARG && vm_type(L, OPTIONS_ARG) == VM_TYPE_TABLE) {
        request.speed = rt_opt_int(L, OPTIONS_ARG, "speed").value_or(request.speed);
        request.times = rt_opt_int(L, OPTIONS_ARG, "times").value_or(request.times);
        request.async = rt_opt_bool(L, OPTIONS_ARG, "async").value_or(false);
    } else {
        request.speed = rt_opt_int_arg(L, 4, request.speed);
        request.times = rt_opt_int_arg(L, 5, request.times);
    }
    return anim_play(L, id, request);
}

// PlayAnimDisk(file[, x[, y[, transform[, speed[, transparency[, times]]]]]])
int cmd_play_anim_disk(vqState* L) {
    rt_check_arg_count(L, 1, 7);
    const vqObjectId id = object_id_automatic();
    VQ_TRY(anim_load(id, {.file_name = rt_get_filename_arg(L, 1),
                          .transparent_colour = vm_opt_int(L, 6, NO_TRANSPARENCY),
                          .from_disk = true}));
    rt_print_done();
    // Cannot fail: the playback has let go by then, and no script knows the identifier.
    const vqScopeExit free_anim([id] { static_cast<void>(anim_free_checked(id)); });
    return anim_play(L, id,
                     {.position = {rt_opt_int_arg(L, 2, 0), rt_opt_int_arg(L, 3, 0)},
                      .speed = rt_opt_int_arg(L, 5, 0),
                      .times = rt_opt_int_arg(L, 7, 1)});
}
