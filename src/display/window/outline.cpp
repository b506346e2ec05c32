/*
 * Turns a mask or a list of regions into rectangles. A mask is read row by row in runs of set
 * bits, and matching runs in successive rows grow into one rectangle.
 */
#include "display/window/outline.h"

#include "display/geometry.h"

namespace {

// Never empty, and never outside.
vqRect clamp_region(vqRect region, vqSize window) {
    // The 64 bits keep limit - start from overflowing. With a limit of 100, start 90 and length 20
    // give 10, while start 150 gives -50, which is raised to 1.
    const auto extent = [](int32_t start, int32_t length, int32_t limit) {
        return saturate_to_int32(
            std::max<int64_t>(1, std::min<int64_t>(length, int64_t{limit} - start)));
    };
    return {std::min(region.x, window.width - 1), std::min(region.y, window.height - 1),
            extent(region.x, region.width, window.width),
            extent(region.y, region.height, window.height)};
}

} // namespace

std::vector<vqRect> outline_of_mask(vqConstMaskView mask) {
    std::vector<vqRect> outline;
    // For each column, the latest rectangle that begins there, counted from 1.
    std::vector<size_t> latest(mask.size.width);
    for (int32_t y = 0; y < mask.size.height; ++y) {
        for (int32_t x = 0; x < mask.size.width; ++x) {
            const int32_t left = x;
            while (x < mask.size.width && mask.bit({x, y}))
                ++x;
            if (x == left)
                continue;
            vqRect* above = latest[left] ? &outline[latest[left] - 1] : nullptr;
            // The run must touch the rectangle and end in the same column. Rows 110, 110 and 011
            // give {0, 0, 2, 2} and {1, 2, 2, 1}.
            if (above && above->bottom() == y && above->right() == x) {
                ++above->height;
            } else {
                outline.push_back({left, y, x - left, 1});
                latest[left] = outline.size();
            }
        }
    }
    return outline;
}

std::vector<vqRect> outline_of_regions(std::span<const vqRect> regions, vqRect fallback,
                                       vqSize window, double scale_x, double scale_y) {
    // The fallback is not scaled, so it must be in window coordinates already.
    if (regions.empty())
        return {clamp_region(fallback, window)};
    std::vector<vqRect> outline;
    for (const vqRect region : regions)
        outline.push_back(clamp_region(rect_scale(region, scale_x, scale_y), window));
    return outline;
}
