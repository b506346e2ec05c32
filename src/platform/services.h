// Small questions to the platform.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

// Whether a Latin-1 character leaves a mark.
constexpr bool plat_is_graph_char(uint8_t character) {
    return (character > ' ' && character < 0x7F) || character > 0xA0;
}

// Free bytes. The host has only one kind of memory.
uint64_t plat_avail_mem();

// The desktop is the one public screen, "Workbench". Fails with ERR_PUBLIC_SCREEN_NOT_FOUND.
vqError plat_find_pubscreen(std::string_view name);
