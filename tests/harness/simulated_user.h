// A user who acts at moments of the simulated clock.
#pragma once

#include "host/clock.h"

// When the user next does something.
vqDeadline simulated_user_next();

// Does all that is due.
void simulated_user_act();
