// A transition, a move or an anim playback that the script advances frame by frame.
//
// Its command makes an object of a class derived from vqAsyncDraw, registers it and gives the
// script the handle. The list owns it from then on, calls finish() exactly once, and destroys it.
// The layer system asks the list which layers are busy, and tells it when one changes.
#pragma once

#include <memory>

#include "runtime/attributes.h"
#include "runtime/object_list.h"

struct vqBGPic;
struct vqDisplay;
struct vqLayer;

// Scripts see the numbers.
enum class vqAsyncDrawKind { Transition, MoveObject, Anim };

class vqAsyncDraw : public vqListedObject {
public:
    virtual ~vqAsyncDraw() = default;

    virtual vqAsyncDrawKind kind() const = 0;

    // Draws the next frame, and sets `finished` when that was the last.
    virtual vqError draw_frame() = 0;

    // Brings the scene to its final state, whichever frame has been reached. Not called on cancel.
    virtual void complete(bool /*all_frames_drawn*/) {}

    // The last call, made when the object has left the list.
    virtual void finish(bool /*completed*/) {}

    // For seeking. What cannot seek has no frames to count.
    virtual int32_t frame_count() const { return 0; }
    virtual int32_t current_frame() const { return 0; }
    virtual vqError go_to_frame(int32_t /*frame*/) { return VQ_OK; } // without showing it
    virtual void show_current_frame() {}

    // On around a frame that is to go into the layer only, because its repaint is deferred.
    virtual void set_showing_deferred(bool /*deferred*/) {}

    // The layer that it draws on, and the background picture that it brings onto the display.
    virtual vqLayer* layer() const { return nullptr; }
    virtual vqBGPic* incoming_bgpic() const { return nullptr; }

    // Every object hears of every layer that has been rendered again or rebuilt as another kind.
    virtual void layer_changed(vqLayer& /*layer*/) {}

    vqDisplay* display = nullptr; // the one that was current at registration
    bool finished = false;
};

// Returns the identifier for the script, which is always a handle.
vqObjectId asyncdraw_register(std::shared_ptr<vqAsyncDraw> draw);

bool asyncdraw_exists_for_display(const vqDisplay& display);
bool asyncdraw_uses_object(const vqLayer& layer);

// The background picture that an asynchronous transition is bringing in, if one is.
vqBGPic* asyncdraw_query_any();

void asyncdraw_broadcast_changed(vqLayer& layer);

// Cancels those of every display.
void asyncdraw_free_all();

size_t asyncdraw_count();
int asyncdraw_attribute(vqState* L, vqObjectId id, vqAttribute attribute);

int cmd_async_draw_frame(vqState* L);
int cmd_finish_async_draw(vqState* L);
int cmd_cancel_async_draw(vqState* L);
