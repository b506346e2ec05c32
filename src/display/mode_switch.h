// Taking the displays off the screen and bringing them back: to change between the desktop and full
// screen, and to turn the program into an icon.
#pragma once

#include <string>

#include "display/display.h"

// `size` is the least that the full screen must have.
vqError display_switch_mode(bool full_screen, vqSize size);

// Minimises an open display, or restores a minimised one; any other is left alone.
// When the last open display goes, its window becomes the
// program's icon (which sends IconOpened from a window that is no display's).
vqError display_iconify(vqDisplay& display, bool hide);

// Removes that icon and reopens an own screen that was closed for it.
vqError display_uniconify();

// Removes the icon if there is no minimised display left for it to restore.
void display_drop_unused_icon();

// The icon file that gives the program's icon its picture, without ".info"; empty for the built-in.
void display_set_icon_path(std::string path);
