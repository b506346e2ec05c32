/*
 * Keeps the running asynchronous draws in one list and lets a script step, seek, finish or cancel
 * them by handle. A command takes a shared reference to its draw, then goes through advance or
 * seek to draw_next_frame, or straight to the ending functions. Every ending passes through
 * end_draw, which takes the object off the list before its last call. When a picture is selected
 * in layer mode, frames go into the layer only and the area to repaint is added to the display's
 * damage.
 */
#include "display/async_draw.h"

#include "base/scope.h"
#include "display/display.h"
#include "display/scene.h"
#include "runtime/command.h"

namespace {

using Draw = std::shared_ptr<vqAsyncDraw>;

vqObjectList<vqAsyncDraw> draws(ERR_ASYNC_DRAW_NOT_FOUND);

// Shared, because whatever an operation does can end any of them, itself included.
vqResult<Draw> draw_arg(vqState* L) {
    return draws.share(*VQ_TRY(draws.require(rt_get_object_id_arg(L, 1))));
}

template <typename Action>
void for_each_draw(Action action) {
    // Actions may remove entries, so the loop runs over shared copies, not the list. The lookup by
    // identifier then skips a draw that an earlier action has ended.
    std::vector<Draw> snapshot;
    for (const vqAsyncDraw& draw : draws.all())
        snapshot.push_back(draws.share(draw));
    for (const Draw& draw : snapshot)
        if (draws.find(draw->id))
            action(*draw);
}

void end_draw(vqAsyncDraw& draw, bool completed) {
    // Ending twice is harmless: complete() may already have led here for the same object, and
    // finish() must run once. The caller must hold a share, because removal drops the list's own.
    if (!draws.find(draw.id))
        return;
    draws.remove(draw.id);
    draw.finish(completed);
}

void complete_and_end(vqAsyncDraw& draw) {
    draw.complete(draw.finished);
    end_draw(draw, draw.finished);
}

// While a picture is selected in layer mode, frames are shown when the selection ends.
bool showing_is_deferred(const vqAsyncDraw& draw) {
    return draw.display->output_kind == vqObjectType::BGPic;
}

void defer_repaint(const vqAsyncDraw& draw) {
    if (const vqLayer* layer = draw.layer())
        draw.display->damage.push_back(layer_display_area(*layer));
}

vqError draw_next_frame(vqAsyncDraw& draw) {
    if (!showing_is_deferred(draw))
        return draw.draw_frame();
    draw.set_showing_deferred(true);
    // Resets the flag on an error return as well; the repaint is queued only for a frame that was
    // drawn.
    const vqScopeExit restore([&] { draw.set_showing_deferred(false); });
    VQ_TRY(draw.draw_frame());
    defer_repaint(draw);
    return VQ_OK;
}

// Both tell the script whether the operation is at its end.
vqResult<bool> advance(vqAsyncDraw& draw) {
    // The end is reported one call late. The call that draws the last frame still returns false,
    // and the next one completes the operation, removes it and returns true.
    if (draw.finished) {
        complete_and_end(draw);
        return true;
    }
    VQ_TRY(draw_next_frame(draw));
    return false;
}

vqResult<bool> seek(vqAsyncDraw& draw, int32_t frame) {
    const int32_t current = draw.current_frame();
    const int32_t count = draw.frame_count();
    // With 10 frames, all drawn, a request for 0 or 11 ends the operation. Before that, 11 is a
    // range error and 0 means the next frame.
    if (draw.finished && (frame == 0 || frame > count))
        return advance(draw);
    if (frame > count)
        return ERR_FRAME_RANGE;
    if (frame == current)
        return false;
    // A single step forward is drawn in the ordinary way; other distances need go_to_frame, which
    // shows nothing by itself.
    if (frame == 0 || frame == current + 1) {
        VQ_TRY(draw_next_frame(draw));
        return false;
    }
    VQ_TRY(draw.go_to_frame(frame));
    if (showing_is_deferred(draw))
        defer_repaint(draw);
    else
        draw.show_current_frame();
    // This is an assignment: jumping back from the last frame clears `finished`, so the draw can
    // go on from there.
    return draw.finished = frame == count;
}

} // namespace

vqObjectId asyncdraw_register(std::shared_ptr<vqAsyncDraw> draw) {
    // Ties the draw to the display that is current now; AsyncDrawFrame refuses it while another
    // one is current.
    draw->display = current_output.display;
    return draws.add(object_id_automatic(), std::move(draw)).id;
}

bool asyncdraw_exists_for_display(const vqDisplay& display) {
    return std::ranges::any_of(draws.all(),
                               [&](const vqAsyncDraw& draw) { return draw.display == &display; });
}

bool asyncdraw_uses_object(const vqLayer& layer) {
    return std::ranges::any_of(draws.all(),
                               [&](const vqAsyncDraw& draw) { return draw.layer() == &layer; });
}

vqBGPic* asyncdraw_query_any() {
    for (const vqAsyncDraw& draw : draws.all())
        if (vqBGPic* bgpic = draw.incoming_bgpic())
            return bgpic;
    return nullptr;
}

void asyncdraw_broadcast_changed(vqLayer& layer) {
    for_each_draw([&](vqAsyncDraw& draw) { draw.layer_changed(layer); });
}

void asyncdraw_free_all() {
    for_each_draw([](vqAsyncDraw& draw) { end_draw(draw, false); });
}

size_t asyncdraw_count() { return draws.size(); }

int asyncdraw_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    const vqAsyncDraw& draw = *VQ_TRY(draws.require(id));
    switch (attribute) {
    case ATTRTYPE:
        return rt_return_number(L, static_cast<int>(draw.kind()));
    case ATTRNUMFRAMES:
        return rt_return_number(L, draw.frame_count());
    case ATTRCURFRAME:
        return rt_return_number(L, draw.current_frame());
    default:
        return ERR_UNKNOWN_ATTRIBUTE;
    }
}

// AsyncDrawFrame(handle[, frame])
int cmd_async_draw_frame(vqState* L) {
    const int count = rt_check_arg_count(L, 1, 2);
    const vqDisplay& display = *current_output.display;
    if (display.double_buffering == vqDoubleBuffering::On)
        return ERR_DOUBLE_BUFFER_ACTIVE;
    VQ_TRY(output_check_no_plane_selected());
    const Draw draw = VQ_TRY(draw_arg(L));
    if (draw->display != &display)
        return ERR_ASYNC_DRAW_OF_OTHER_DISPLAY;
    if (count == 1)
        return rt_return_number(L, VQ_TRY(advance(*draw)));
    if (!display.layers_on)
        return ERR_LAYERS_REQUIRED;
    // Negative numbers, NaN and numbers too large for 32 bits all end up as 0, which asks seek for
    // the next frame.
    const int32_t frame = std::max(0, to_int32(vm_check_number(L, 2)));
    return rt_return_number(L, VQ_TRY(seek(*draw, frame)));
}

// FinishAsyncDraw(handle)
int cmd_finish_async_draw(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const Draw draw = VQ_TRY(draw_arg(L));
    // Completes even when frames are still to come; complete() is told whether all were drawn.
    // Cancelling skips this step.
    complete_and_end(*draw);
    return 0;
}

// CancelAsyncDraw(handle)
int cmd_cancel_async_draw(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const Draw draw = VQ_TRY(draw_arg(L));
    end_draw(*draw, false);
    return 0;
}
