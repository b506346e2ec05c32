// Plain text written straight into the output's bitmap, with no layout and no picture of its own.
#pragma once

#include "scene/text/request.h"

// Whether the text is plain enough, and the output simple enough.
bool text_can_draw_directly(const vqTextRequest& request, vqObjectType type,
                            const vqTransform& transform);

// For Print it also moves the display's cursor.
void text_draw_directly(const vqTextRequest& request, vqObjectType type);
