// The picture by which the desktop shows the program.
#pragma once

#include <string_view>

#include "base/error.h"
#include "host/window/window.h"

const vqHostImage& display_builtin_icon();

// The picture of the icon file `path`.info. An icon in the classic format, whose images depend on
// a palette that the desktop does not have, gives the built-in picture.
vqResult<vqHostImage> display_load_icon(std::string_view path);
