// Where drawing goes when it does not go to the display.
//
// A Select command sends it into an object's bitmap, mask or alpha plane, or into the layers of a
// background picture. Double buffering sends it into a back buffer that Flip shows; a selection
// suspends that until it ends.
#pragma once

#include <memory>

#include "base/scope.h"
#include "display/display.h"
#include "image/bgpic.h"

enum vqSelectMode : int32_t { SELMODE_NORMAL = 0, SELMODE_COMBO = 1, SELMODE_LAYERS = 2 };

// `kind` is Brush (the bitmap), Mask or AlphaChannel. An anim's `frame` counts from 1.
vqError select_output_target(vqObjectType type, vqObjectId id, vqObjectType kind, int32_t frame,
                             int32_t mode);

// Every drawing command calls this first. At the first drawing into a selected object it protects
// the layers that show the object and makes a missing plane; otherwise it does nothing.
vqError select_target_check();

// Whether the object is the current display's output.
bool output_is_object(vqObjectType type, vqObjectId id);

// The error of a command that draws to the display itself: double buffering is refused too.
vqError output_check_nothing_selected();

// A record with a size and no images, to be the output target in place of something else.
std::shared_ptr<vqBGPic> bgpic_target_init(vqObjectId id, vqSelection selection, vqSize size);

// The output that a command takes at its start, to act on once it has read its tables. Script code
// in them may select another display, show another picture on this one, or begin or end a
// selection. Meanwhile the display cannot be freed (1346) and the target stays alive.
class vqHeldOutput {
public:
    vqHeldOutput();

    // Whether its display still draws into its target, with layers on or off as they were.
    bool stands() const;

    // Makes its display current, with what that draws into now, until the scope ends: while the
    // output stands, that is the target. The script's own comes back then, so no script code may
    // run meanwhile.
    vqOverride<vqCurrentOutput> install() const;

    void changed_layers() const { target_->layers_changed = true; }

    vqDisplay& display() const { return *display_.get(); }

private:
    vqObjectLock<vqDisplay> display_;
    std::shared_ptr<vqBGPic> target_;
    bool layers_on_;
};

// Sends drawing to the display itself or, with double buffering on, to its back buffer.
void output_to_display(vqDisplay& display);

// Leaves double buffering; the back buffer becomes the display's picture.
vqError dblbuf_end(vqDisplay& display);
