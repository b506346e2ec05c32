// The graphics library's constants, but for the attributes.
#pragma once

#include <span>

#include "vm/auxiliary.h"

std::span<const vqConstantDef> graphics_constants();
