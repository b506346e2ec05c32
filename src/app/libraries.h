// Where the player is put together: which libraries it has, the orders in which they come and go,
// and the callbacks through which lower folders reach higher ones.
#pragma once

#include "base/error.h"

struct vqState;

// Before the options are read, which can already need some of them.
void app_connect_callbacks();

vqError app_open_libraries(vqState* L);

// Safe after a start-up that stopped part-way. The machine must still exist.
void app_free_libraries();
