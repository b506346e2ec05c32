// The memblock library: raw blocks of bytes. Integers in them are big-endian.
#pragma once

struct vqState;

// GetAttribute reaches the blocks through runtime/attributes.h.
void memblock_library_open(vqState* L);

void memblock_free_all();
