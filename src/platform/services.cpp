/*
 * Answers small questions with what the host reports: the modifier keys held, the free memory, and
 * whether a public screen exists. The name of the screen is compared without regard to case.
 */
#include "platform/services.h"

#include "base/text.h"
#include "host/system.h"
#include "host/window/input.h"

uint32_t plat_get_qualifiers() {
    // Every mask carries the top bit of KEY_MASK_MODIFIER, so they can be joined with a plain OR.
    // Left shift and left Alt together give 0x80050000; with no key held 0x80000000 remains.
    constexpr std::pair<vqQualifier, vqModifierMask> MASKS[] = {
        {QUALIFIER_LEFT_SHIFT, KEY_MASK_LSHIFT},     {QUALIFIER_RIGHT_SHIFT, KEY_MASK_RSHIFT},
        {QUALIFIER_LEFT_ALT, KEY_MASK_LALT},         {QUALIFIER_RIGHT_ALT, KEY_MASK_RALT},
        {QUALIFIER_LEFT_COMMAND, KEY_MASK_LCOMMAND}, {QUALIFIER_RIGHT_COMMAND, KEY_MASK_RCOMMAND},
        {QUALIFIER_CONTROL, KEY_MASK_LCONTROL}};
    const uint32_t held = host_held_qualifiers();
    uint32_t masks = KEY_MASK_MODIFIER;
    for (const auto& [qualifier, mask] : MASKS)
        if (held & qualifier)
            masks |= mask;
    return masks;
}

uint64_t plat_avail_mem() { return host_free_memory(); }

vqError plat_find_pubscreen(std::string_view name) {
    return text_equal_nocase(name, "Workbench") ? VQ_OK : ERR_PUBLIC_SCREEN_NOT_FOUND;
}
