// The backdrop: a display of the player's own that covers the screen behind the script's.
#pragma once

#include "base/error.h"
#include "runtime/applet_config.h"

// Makes it, closed, unless the backfill's type is None.
vqError display_create_backdrop(const vqBackfill& backfill, bool below_title_bar);

void display_free_backdrop();

// What a full screen gets when nothing else was asked for.
inline vqBackfill black_backfill() { return {.type = vqBackfillType::Color, .start_color = 0}; }
