// The move-object engine slides an object across the display, one step a frame.
//
// A sprite moves as its instance and a layer as itself. With layers on, any other object becomes a
// layer; with layers off it is drawn over a copy of what the display showed when the move began.
// Besides its own commands, the engine serves the scroll transitions, which step it themselves.
#pragma once

#include <memory>

#include "base/error.h"
#include "display/blit/blit.h"

struct vqLayer;
struct vqState;

// A script can pass any number; those not named here move in a straight line.
enum vqMoveEffect : int32_t {
    MOVE_STRAIGHT,
    MOVE_BOUNCE,
    MOVE_SMOOTHOUT,
    MOVE_DAMPED,
    MOVE_SINE, // this and the following bend only a horizontal move
    MOVE_BIGSINE,
    MOVE_LOWERCURVE,
    MOVE_UPPERCURVE,
};

struct vqMoveRoute {
    vqPoint from; // both may be special positions
    vqPoint to;
    int32_t speed = 0; // pixels a frame, or NORMALSPEED, FASTSPEED or SLOWSPEED
    vqMoveEffect effect = MOVE_STRAIGHT;
};

// A move that other code drives. A start that equals the end is put 10 pixels up and to the left.
struct vqExternalMove {
    vqMoveRoute route;
    vqSize size;
    vqLayer* layer = nullptr; // what moves; without one it is the picture
    vqPicture picture;
    vqBlitFlags blit_flags = 0; // added to those of the picture's blit to the display
};

class vqMoveObject;

vqError moveobject_library_open(vqState* L);

// Sets the move up and puts a layer at the start. Dropping the result ends the move where it is.
vqResult<std::shared_ptr<vqMoveObject>> move_object_run(const vqExternalMove& request);

// Draws the next step. True when that was the last.
vqResult<bool> move_object_step(vqMoveObject& move);
