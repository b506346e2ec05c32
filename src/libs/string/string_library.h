// The string library: commands on counted strings of bytes. Positions count from 0.
#pragma once

struct vqState;

void string_library_open(vqState* L);
