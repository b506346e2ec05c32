// Scaling and affine transforms of a picture with its transparency.
//
// Both draw `region` of the source over the whole target, whose pixels have the source's format.
// Plain sampling copies whole pixels; smooth sampling interpolates colour and alpha between four
// neighbours, and never mask bits. A region that leaves the source is cut to it first.
#pragma once

#include "kernels/views.h"

// Scales the parts that source and target both have to target.bounds(), in 16.16 steps. The alpha
// plane is scaled only along with pixels, and only when there is no mask.
void pix_scale_image(const vqConstPictureView& source, vqRect region, const vqPictureView& target,
                     bool smooth);

// The point (x, y), counted from the region's corner, lands at (ax + cy + tx, bx + dy + ty).
struct vqAffine {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;
};

// Writes only what the transformed region covers, so the target brings a cleared alpha plane if the
// source has one, and a cleared mask otherwise. Pixels may be absent from both. A matrix that has
// no inverse draws nothing. Samples are taken at the centres of pixels, so mirrors and quarter
// turns lose nothing.
void pix_transform_image(const vqConstPictureView& source, vqRect region,
                         const vqPictureView& target, const vqAffine& matrix, bool smooth);
