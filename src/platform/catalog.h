// Translated texts, by number: the player's own messages, and one catalog of the script's choice.
//
// A catalog is an IFF CTLG file, looked for under PROGDIR:Catalogs/LANGUAGE/ and then
// LOCALE:Catalogs/LANGUAGE/ for each of the user's languages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The player's catalog is read on first use.
std::string plat_get_program_catalog_str(int32_t number, std::string_view fallback);

// Closes the open one first. A catalog of a lower version than asked for is not taken, so 0 takes
// any. False when there is no such catalog.
bool plat_open_script_catalog(std::string_view name, int32_t version);
void plat_close_script_catalog();
std::string plat_get_script_catalog_str(int32_t number, std::string_view fallback);
