// The numbers by which scripts say "left" or "centre", of a place on the screen or of a sound.
#pragma once

#include <cstdint>

// A coordinate less than 5000 away from one of these means that position plus the difference.
enum vqSpecialPosition : int32_t {
    POSITION_CENTER = -100000,
    POSITION_LEFT = -90000,
    POSITION_RIGHT = -80000,
    POSITION_TOP = -70000,
    POSITION_BOTTOM = -60000,
    POSITION_LEFTOUT = -50000,
    POSITION_RIGHTOUT = -40000,
    POSITION_TOPOUT = -30000,
    POSITION_BOTTOMOUT = -20000,
};
