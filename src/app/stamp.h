// The block in the player's file through which a linker says where it appended an applet.
//
// The linker finds the block by its bytes and patches the offset. So the bytes must occur exactly
// once in the file, and the offset must be read when the player runs, not when it is compiled.
#pragma once

#include <cstdint>

// 0 when no applet is appended.
uint32_t app_stamped_offset();
