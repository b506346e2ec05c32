// The draw library: shapes, their styles, and single pixels.
#pragma once

#include "base/error.h"

struct vqState;

vqError draw_library_open(vqState* L);
