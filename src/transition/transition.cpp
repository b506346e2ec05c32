#include "transition/transition.h"

#include "base/scope.h"
#include "display/blit/primitives.h"
#include "display/blit/window.h"
#include "display/display.h"
#include "scene/layers/layer.h"

namespace {

bool have_same_planes(const vqPicture& a, const vqPicture& b) {
    return a.size() == b.size() && !a.mask == !b.mask && !a.alpha == !b.alpha;
}

// The others that cover the full target place their pieces without regard to the position.
bool honours_position(const vqEffectFamily& family) {
    return !family.has(EFFECT_FULL_TARGET) || family.has(EFFECT_OWN_TRANSPARENCY);
}

} // namespace

vqTransition::vqTransition(const vqFXRequest& request)
    : request_(request), family_(tfx_find_family(request.effect.id)) {}

vqError vqTransition::start() {
    VQ_TRY(tfx_find_subject(request_, stage_, lock_));
    if (stage_.layer) {
        VQ_TRY(tfx_prepare_layer(request_, family_, stage_));
        stage_.layer->effect_busy = true;
        show_scene_in_layer();
    }
    if (stage_.layer_mode) {
        attach_layer_picture();
        if (stage_.display->output_kind == vqObjectType::Display && stage_.layer->is_painted())
            layer_redraw_area(*stage_.layer);
    }
    render_emulated_scene();
    tfx_prepare_pictures(family_, stage_);
    if (honours_position(family_))
        canvas_.set_origin(stage_.position);
    return set_up_effect();
}

vqError vqTransition::draw_frame() {
    // The other effects look after an emulated scene themselves.
    if (!family_.has(EFFECT_FULL_TARGET | EFFECT_MOVES_LAYER) &&
        canvas_.redraw_changed({.image = true}).image)
        VQ_TRY(refresh_frame());
    if (!effect_)
        return ERR_OUT_OF_MEMORY;

    uncover_layer();
    finished = effect_->draw_frame(frame_ + 1);
    ++frame_;
    canvas_.present(!showing_deferred_);
    return VQ_OK;
}

void vqTransition::complete(bool) { completed_ = true; }

void vqTransition::finish(bool completed) {
    if (effect_)
        effect_->finish(completed);
    effect_ = nullptr;
    lock_ = {};
    if (stage_.is_bgpic && !interrupted_)
        end_bgpic();
    if (!stage_.layer)
        return;
    if (!completed && !completed_ && !stage_.reverse)
        stage_.layer->hidden = true;
    end_layer();
    stage_.layer = nullptr;
    objects_collect_garbage();
}

vqError vqTransition::go_to_frame(int32_t frame) {
    if (!effect_ || !stage_.layer_mode)
        return ERR_WRONG_USAGE;
    uncover_layer();
    rebuild_frame(frame);
    canvas_.present(false);
    return VQ_OK;
}

void vqTransition::show_current_frame() { layer_redraw_area(*stage_.layer); }

void vqTransition::layer_changed(vqLayer& layer) {
    if (&layer != stage_.layer.get())
        return;
    layer.effect_busy = true;
    if (follow_layer() != VQ_OK)
        finished = true; // nothing is left to draw from
    canvas_.present(false);
}

vqError vqTransition::set_up_effect() {
    if (!family_.make)
        return ERR_WRONG_USAGE;
    effect_ = nullptr;
    // What the first frames leave alone then looks as it does on the display.
    if (stage_.layer_mode && family_.has(EFFECT_FULL_TARGET))
        canvas_.draw(canvas_.old_picture());
    effect_ = VQ_TRY(family_.make(canvas_, request_.effect));
    return VQ_OK;
}

void vqTransition::attach_layer_picture() {
    canvas_.attach_layer_picture(stage_.image.alpha || family_.has(EFFECT_FADES),
                                 !family_.has(EFFECT_FULL_TARGET));
}

void vqTransition::render_emulated_scene() {
    if (!stage_.emulated_bgpic)
        return;
    stage_.emulated_bgpic->layers_changed = true;
    canvas_.redraw_changed({.image = true});
}

// A layer that moves shows the emulated scene in place of its own image, where that is all that it
// shows. A part of a brush or a picture stays as it is.
void vqTransition::show_scene_in_layer() {
    if (!stage_.emulated_bgpic || !family_.has(EFFECT_MOVES_LAYER))
        return;
    vqLayer& layer = *stage_.layer;
    vqPicture scene = layer_get_source_bitmap(layer, *layer.display);
    const bool shows_all = scene.bitmap == stage_.layer_image.bitmap;
    scene.bitmap = stage_.image.bitmap;
    layer.display->effect = shows_all ? std::move(scene) : vqPicture{};
}

void vqTransition::uncover_layer() {
    if (stage_.layer_mode || (stage_.layer && !family_.has(EFFECT_MOVES_LAYER)))
        stage_.layer->hidden = stage_.layer->deferred = false;
}

void vqTransition::rebuild_frame(int32_t frame) {
    frame_ = frame;
    if (family_.has(EFFECT_SEEKS))
        return effect_->seek(std::min(frame, effect_->frame_count()));
    canvas_.reset();
    for (int32_t number = 1; number <= frame; ++number)
        effect_->draw_frame(number);
}

// The image has other pixels, but the same size and planes.
vqError vqTransition::refresh_frame() {
    if (frame_ == 0 || !effect_)
        return start_over();
    if (family_.has(EFFECT_SEEKS))
        rebuild_frame(frame_);
    else
        canvas_.renew_revealed();
    return VQ_OK;
}

vqError vqTransition::follow_layer() {
    if (!stage_.layer_mode && !stage_.emulated_bgpic)
        return VQ_OK;
    const vqPicture before = stage_.image;
    if (VQ_TRY(tfx_take_layer_image(stage_)))
        render_emulated_scene();
    if (!stage_.layer_mode) {
        show_scene_in_layer();
        return VQ_OK;
    }

    stage_.position = stage_.layer->display->screen.origin();
    if (!have_same_planes(stage_.image, before))
        return start_over();
    canvas_.reattach_layer_picture();
    return refresh_frame();
}

// Sets the effect up for the image as it is now, and goes on from the same share of its course.
vqError vqTransition::start_over() {
    const double share = effect_ ? static_cast<double>(frame_) / effect_->frame_count() : 0;
    effect_ = nullptr;
    stage_.size = stage_.image.size();
    attach_layer_picture();
    tfx_prepare_pictures(family_, stage_);
    if (stage_.emulated_bgpic)
        stage_.scene->layers_changed = true; // its other layers may be about to change too
    VQ_TRY(set_up_effect());
    if (frame_ > 0)
        rebuild_frame(std::clamp(rt_round_to_int(frame_count() * share), 1, frame_count()));
    return VQ_OK;
}

// The picture has been switched in, so the window shows it whole, also when the transition failed.
// The display's buffer gets the bare picture, since the image has the layers on it.
void vqTransition::end_bgpic() {
    vqDisplay& display = *stage_.display;
    const vqBlitArea whole = blit_whole(stage_.size);
    gfx_blt_bitmap(*display.bgpic->current.picture.bitmap, display.buffer.get(), whole);
    gfx_blt_bitmap(*stage_.image.bitmap, display.composite.get(), whole);
    gfx_refresh_display_rect(*display.composite, display, whole, vqRefresh::Scaled);
}

// By now the script may have selected another display or picture.
void vqTransition::end_layer() {
    const vqOverride output(current_output, vqCurrentOutput{stage_.display, stage_.scene.get()});
    vqLayer& layer = *stage_.layer;
    canvas_.detach_layer_picture();
    layer.effect_busy = false;

    const bool made_here = !stage_.reverse && request_.kind != vqObjectType::Layer;
    if (taken_back_ ? made_here : completed_ && request_.kind == vqObjectType::RemoveLayer)
        layer_remove(layer);
    else if (taken_back_)
        layer.hidden = !stage_.reverse;
    else if (completed_ && request_.kind == vqObjectType::HideLayer)
        layer.hidden = true;
    layer_redraw_area(layer);
}
