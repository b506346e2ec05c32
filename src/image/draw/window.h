// A figure worked out for the part of it that is wanted, exactly as the rasteriser gives the whole.
//
// Each of the rasteriser's steps is taken from the figure's own corners, in 64-bit integers, for
// the rows and columns of the window alone; where OpenCV itself draws, it is handed a part of a
// side that starts where its walk along the whole side would be and keeps the same step.
#pragma once

#include "image/draw/coverage.h"
#include "image/draw/scan.h"

// Returns false when the window is too large for the rasteriser's 16.16 coordinates; nothing has
// been drawn then.
bool draw_window_coverage(const vqFigure& figure, const vqScanWindow& window);
