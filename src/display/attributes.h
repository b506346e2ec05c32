// What GetAttribute says of a display.
#pragma once

#include "runtime/attributes.h"

// The number 0 stands for the current display.
int display_attribute(vqState* L, vqObjectId id, vqAttribute attribute);
