// The list files of LINKFILES and LINKFONTS: one name a line, in double quotes if it holds blanks.
// The player links nothing, so it only checks them.
#pragma once

#include <string_view>

#include "base/error.h"

// Fails with ERR_LINK_DATABASE.
vqError app_check_link_list(std::string_view list);
