#include "app/stamp.h"

namespace {

constexpr uint32_t NOTHING_APPENDED = 0xDEADC0DE;

struct vqAppStamp {
    char maker[32];
    uint8_t applet_offset[4]; // big-endian
    uint8_t markers[8];
    uint8_t end;
};
static_assert(sizeof(vqAppStamp) == 45);

[[gnu::used]] const volatile vqAppStamp stamp = {
    "Brelloc Tenmarch",
    {0xDE, 0xAD, 0xC0, 0xDE},
    {0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A},
    0,
};

} // namespace

uint32_t app_stamped_offset() {
    uint32_t offset = 0;
    for (const uint8_t byte : stamp.applet_offset)
        offset = offset << 8 | byte;
    return offset == NOTHING_APPENDED ? 0 : offset;
}
