// Small questions to the platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

// Whether a Latin-1 character leaves a mark.
constexpr bool plat_is_graph_char(uint8_t character) {
    return (character > ' ' && character < 0x7F) || character > 0xA0;
}

// The modifier keys, as the event library's key names stand for them.
enum vqModifierMask : uint32_t {
    KEY_MASK_MODIFIER = 0x80000000, // part of every one
    KEY_MASK_LSHIFT = 0x80010000,
    KEY_MASK_RSHIFT = 0x80020000,
    KEY_MASK_LALT = 0x80040000,
    KEY_MASK_RALT = 0x80080000,
    KEY_MASK_LCOMMAND = 0x80100000,
    KEY_MASK_RCOMMAND = 0x80200000,
    KEY_MASK_LCONTROL = 0x80400000, // either control key
    KEY_MASK_RCONTROL = 0x80800000, // never held
};

// The masks of those held now, and KEY_MASK_MODIFIER always.
uint32_t plat_get_qualifiers();

// Free bytes. The host has only one kind of memory.
uint64_t plat_avail_mem();

// The desktop is the one public screen, "Workbench". Fails with ERR_PUBLIC_SCREEN_NOT_FOUND.
vqError plat_find_pubscreen(std::string_view name);
