// The transitionfx library: pictures and layers that appear or disappear through an effect.
#pragma once

struct vqState;

void transitionfx_library_open(vqState* L);
