// Deciding, with the user's help if need be, which screen the first display opens on.
#pragma once

#include "display/display.h"

// Asks whether the program is to run in a window or on a full screen.
vqDisplayMode display_ask_for_mode(const vqDisplay& display);

// Opens the own screen if the applet's mode calls for one, or if the display is too large for the
// desktop and the user agrees. A display that fits only without its borders loses them.
vqError display_choose_screen(vqDisplay& display, vqAppletConfig& applet);
