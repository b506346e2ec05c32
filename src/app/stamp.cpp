/*
 * Reads the applet's offset out of the stamp block in the running player, most significant byte
 * first, and gives 0 while the block still holds its unpatched value.
 */
#include "app/stamp.h"

namespace {

// Must stay equal to the default bytes of applet_offset in vqAppStamp, or a player without an
// applet would take itself for a linked one.
constexpr uint32_t NOTHING_APPENDED = 0xDEADC0DE;

// volatile makes the program read the patched bytes instead of the values known at compile time,
// and gnu::used keeps the block in the file.
[[gnu::used]] constinit const volatile vqAppStamp stamp{};

} // namespace

uint32_t app_stamped_offset() {
    uint32_t offset = 0;
    for (const uint8_t byte : stamp.applet_offset)
        offset = offset << 8 | byte;
    return offset == NOTHING_APPENDED ? 0 : offset;
}
