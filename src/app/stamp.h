// The block in the player's file through which a linker says where it appended an applet.
//
// The linker finds the block by its bytes and patches the offset. So the bytes must occur exactly
// once in the file, and the offset must be read when the player runs, not when it is compiled.
#pragma once

#include <cstdint>

// As it stands in a player without an applet.
struct vqAppStamp {
    char maker[32] = "Brelloc Tenmarch";
    uint8_t applet_offset[4] = {0xDE, 0xAD, 0xC0, 0xDE}; // big-endian
    uint8_t markers[8] = {0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A};
    uint8_t end = 0;
};
static_assert(sizeof(vqAppStamp) == 45);

// 0 when no applet is appended.
uint32_t app_stamped_offset();
