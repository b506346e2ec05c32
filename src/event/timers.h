// Timeouts and intervals: the script's callbacks for the platform's timers.
#pragma once

#include "event/callback.h"
#include "platform/timers.h"

// Calls the next timer that is due, moving the cursor past it.
vqDispatchResult event_serve_timers(vqState* L, vqTimerCursor& cursor);

int event_interval_attribute(vqState* L, vqObjectId id, vqAttribute attribute);
int event_timeout_attribute(vqState* L, vqObjectId id, vqAttribute attribute);

void event_timers_free();
