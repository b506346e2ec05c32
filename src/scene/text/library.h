// The text library, as the program's start-up and shut-down see it.
#pragma once

#include "base/error.h"

struct vqState;

vqError text_library_open(vqState* L);

// Frees the text objects and the fonts. No layer may be left.
void text_free_all();
