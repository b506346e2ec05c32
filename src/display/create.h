// Making a display, which starts out closed.
#pragma once

#include "display/options.h"

// What can be said of a display only when it is made.
struct vqNewDisplay : vqDisplayOptions {
    bool backdrop = false;
    bool auxiliary = false;
};

// `id` must be unused. A display without a picture is given one of its size and colour.
vqResult<vqDisplay*> display_create(vqObjectId id, const vqNewDisplay& request);
