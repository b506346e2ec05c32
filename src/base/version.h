#pragma once

// A macro, so that it can be part of a longer literal.
#define VQ_VERSION "4.5"
