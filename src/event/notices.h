// The messages with which events reach the handlers that InstallEventHandler has set. Each function
// calls one handler at most, and an event without a handler is dropped.
#pragma once

#include "display/display.h"
#include "event/callback.h"

// Nothing for an event that is no press or release of a mouse button.
std::optional<vqMouseButton> event_mouse_button(const vqEvent& event);

// A queued event, for its owner's handler.
vqDispatchResult event_notify_input(vqState* L, const vqEvent& event);

// The pointer's latest move, unless that is stale.
vqDispatchResult event_notify_pointer_move(vqState* L, vqDisplay& display);

// The oldest sound event that has a handler. Without any sound handler they are all left waiting.
vqDispatchResult event_notify_sound(vqState* L);

// The next command at the ARexx port, which is answered with the handler's result. Without
// `dispatch`, or without a handler, all are answered with the empty text.
vqDispatchResult event_notify_arexx(vqState* L, bool dispatch);
