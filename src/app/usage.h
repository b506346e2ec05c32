// What the player tells someone who starts it without an applet.
#pragma once

#include <string>

// The synopsis, every option of the template in its group with the kind of its value, where they
// are described in full, and the version.
std::string app_usage();
