/*
 * Every drawing call here ends in Plotter::plot_group, which handles up to GROUP_PIXELS
 * neighbouring pixels of one row and updates the target's pixels, mask and alpha plane together.
 * with_plotter builds the Plotter for the target's pixel type, and the caller's lambda then feeds
 * it single points, line steps or groups of coverage bytes. Lines go through Line, which swaps x
 * and y where needed, so that the loops handle one orientation and plot() turns the result back.
 * Clipping is split: the rectangle is settled once in `bounds`, while the clip mask is applied to
 * each group.
 */
#include "kernels/plot.h"

#include <cmath>

#include "kernels/detail/mask_bits.h"
#include "kernels/detail/pixel_types.h"

namespace {

// Where a context can plot at all.
vqRect plottable(const vqDrawContext& context) {
    // The texture is read at the target's own coordinates and the clip mask at those counted from
    // the clip's corner, so both sizes limit the result. Without this, plot_group could read past
    // either of them.
    vqRect bounds = context.target.bounds();
    if (context.texture && context.target.pixels) {
        // An empty rectangle stops the mask and alpha plane from being drawn as well, not just the
        // pixels.
        if (context.texture.format != context.target.pixels.format)
            return {};
        bounds = rect_intersect(bounds, context.texture.bounds());
    }
    if (!context.clip)
        return bounds;
    if (context.clip_mask)
        bounds = rect_intersect(bounds, rect_at(context.clip->origin(), context.clip_mask.size));
    return rect_intersect(bounds, *context.clip);
}

template <typename Pixel>
class Plotter {
public:
    // Keeps a reference to the context, which must outlive the plotter. The colour is converted
    // once here instead of at each pixel.
    Plotter(Pixel pixel, const vqDrawContext& context)
        : bounds(plottable(context)), pixel_(pixel), context_(context),
          value_(pixel.from_rgb(context.colour)), channels_(pixel.channels_of(context.colour)) {}

    void plot(int64_t x, int64_t y, uint8_t coverage) const {
        // Narrowing alone could wrap a distant coordinate into the picture: 4294967301 would
        // become 5. Saturated, it stays far out on its own side.
        const vqPoint at{saturate_to_int32(x), saturate_to_int32(y)};
        if (bounds.contains(at))
            plot_group(at, 1, GROUP_BIT[0], [=](ptrdiff_t) { return coverage; });
    }

    // Plots the set pixels of a group that lies within the bounds.
    template <typename Coverage>
    void plot_group(vqPoint at, int count, uint32_t group, Coverage coverage) const {
        if (context_.clip)
            group &= visible_group(context_.clip_mask, at - context_.clip->origin(), count);
        if (group == 0)
            return;
        // `coverage` is asked about all `count` positions, including those whose bit is not set,
        // so it must be able to answer for each of them.
        uint8_t levels[GROUP_PIXELS];
        for (ptrdiff_t i = 0; i < count; ++i)
            levels[i] = scale_byte(coverage(i), context_.level);

        const vqPictureView& target = context_.target;
        if (target.pixels)
            paint(at, count, group, levels);
        // MASKAND leaves the mask alone, and MASKVANILLACOPY is treated as MASKOR; other modes are
        // passed on as they are.
        if (target.mask && context_.mask_mode != MASKAND)
            combine_group(target.mask.row(at.y), at.x, count, group,
                          context_.mask_mode == MASKVANILLACOPY ? MASKOR : context_.mask_mode);
        if (target.alpha)
            change_group(vqPlanePixel(), target.alpha.at(at), count, group,
                         [&](uint32_t, ptrdiff_t i) { return levels[i]; });
    }

    const vqRect bounds;

private:
    void paint(vqPoint at, int count, uint32_t group, const uint8_t* levels) const {
        // The lambdas capture this and the other values as copies, so they need not be read again
        // through `this` after each stored byte.
        const Pixel pixel = pixel_;
        // With an alpha plane the threshold is 0, which every level reaches, so the paint replaces
        // the old pixel. Without one, level 254 still blends and 255 replaces.
        const uint32_t opaque_from = context_.target.alpha ? 0 : 255;
        const auto painted = [=](uint32_t old, uint32_t value, uint32_t channels, uint32_t level) {
            const uint32_t blended = pixel.blend_toward(old, channels, level);
            return level >= opaque_from ? value : blended;
        };
        uint8_t* first = context_.target.pixels.at(at);
        if (context_.texture)
            change_group(pixel, first, count, group,
                         [=, texture = context_.texture.at(at)](uint32_t old, ptrdiff_t i) {
                             const uint32_t value = pixel.load(texture, i);
                             return painted(old, value, pixel.unpack(value), levels[i]);
                         });
        else
            change_group(pixel, first, count, group,
                         [=, value = value_, channels = channels_](uint32_t old, ptrdiff_t i) {
                             return painted(old, value, channels, levels[i]);
                         });
    }

    Pixel pixel_;
    const vqDrawContext& context_;
    uint32_t value_, channels_;
};

template <typename Work>
void with_plotter(const vqDrawContext& context, const Work& work) {
    // The format is read even if the target has no pixels; plot_group then skips painting. `work`
    // has to be generic, as each pixel type makes a different Plotter.
    with_pixel_type(context.target.pixels.format,
                    [&](auto pixel) { work(Plotter(pixel, context)); });
}

// A line in the terms of the axis that it steps along (major), on which it runs forward, and of the
// other one (minor).
struct Line {
    // Must be set before turned() is called, which depends on it.
    Axis axis;
    vqPoint start; // x is the major coordinate
    int64_t major_length, minor_change;

    Line(vqPoint from, vqPoint to, Axis diagonal_axis) {
        // In 64 bits, since two int32_t coordinates can lie almost 2^32 apart. From (10, 2) to (4,
        // 5) the width 6 beats the height 3, so the axis is X; the ends are swapped, giving start
        // (4, 5), major_length 6 and minor_change -3.
        const int64_t width = std::abs(int64_t{to.x} - from.x);
        const int64_t height = std::abs(int64_t{to.y} - from.y);
        axis = width == height ? diagonal_axis : width > height ? Axis::X : Axis::Y;
        start = turned(from);
        vqPoint end = turned(to);
        if (end.x < start.x)
            std::swap(start, end);
        major_length = int64_t{end.x} - start.x;
        minor_change = int64_t{end.y} - start.y;
    }

    vqPoint turned(vqPoint point) const {
        return axis == Axis::X ? point : vqPoint{point.y, point.x};
    }
    vqRect turned(vqRect rect) const {
        return axis == Axis::X ? rect : vqRect{rect.y, rect.x, rect.height, rect.width};
    }

    // Calls `visit(major coordinate, steps from the start)` for the steps that `bounds` spans.
    template <typename Visit>
    void for_each_step(vqRect bounds, const Visit& visit) const {
        // Steps count from the true start even if the bounds cut it off, so a clipped line covers
        // the same pixels as a whole one. With the start at -3 and bounds from 0, the first visit
        // is (0, 3). The + 1 includes the end point.
        bounds = turned(bounds);
        const int64_t end = std::min(start.x + major_length + 1, bounds.right());
        for (int64_t major = std::max(start.x, bounds.x); major < end; ++major)
            visit(major, major - start.x);
    }

    template <typename Pixel>
    void plot(const Plotter<Pixel>& plotter, int64_t major, int64_t minor, uint8_t coverage) const {
        plotter.plot(axis == Axis::X ? major : minor, axis == Axis::X ? minor : major, coverage);
    }

    // Where Bresenham's walk has come to, without the walk.
    int64_t nearest_minor(uint64_t steps) const {
        if (major_length == 0)
            return start.y;
        // The product of two lengths just below 2^32 fits uint64_t but not int64_t. Half of the
        // divisor rounds to the nearest, ties away from the start: with length 6 and change -3,
        // step 1 gives (3 + 3) / 6 = 1, so the line has moved by -1.
        const int64_t moved = (steps * std::abs(minor_change) + major_length / 2) / major_length;
        return start.y + (minor_change < 0 ? -moved : moved);
    }

    // How many pixels across the major axis make the line so thick.
    int64_t run_length(int32_t thickness) const {
        if (major_length == 0)
            return 1;
        const double major = major_length, minor = std::abs(minor_change);
        // Both forms give major / hypot(major, minor), between about 0.71 and 1. A thickness of 5
        // on a diagonal becomes a run of 7.
        const double share = axis == Axis::X ? std::cos(std::atan2(minor, major))
                                             : std::sin(std::atan2(major, minor));
        const int64_t length = to_int64(thickness / share);
        // Thickness 0 still draws one pixel per step. A negative length passes through, and the
        // loop over the run is then empty.
        return length == 0 ? 1 : length;
    }
};

} // namespace

void pix_plot(const vqDrawContext& context, vqPoint at) {
    with_plotter(context, [&](const auto& plotter) { plotter.plot(at.x, at.y, 255); });
}

void pix_line(const vqDrawContext& context, vqPoint from, vqPoint to) {
    // Equal points have a major_length of 0, by which the slope below would divide.
    if (from == to)
        return pix_plot(context, from);
    const Line line(from, to, Axis::Y);
    // In 16.16 fixed point, at most 65536 either way because the major axis is the longer one.
    const int64_t slope = line.minor_change * 65536 / line.major_length;
    with_plotter(context, [&](const auto& plotter) {
        line.for_each_step(plotter.bounds, [&](int64_t major, int64_t steps) {
            // The shifts round down, below zero too: position -32768, half a pixel before 0, gives
            // pixel -1 coverage 127 and pixel 0 coverage 128. The two add up to 255.
            const int64_t position = int64_t{line.start.y} * 65536 + slope * steps;
            const uint8_t fraction = position >> 8;
            line.plot(plotter, major, position >> 16, 255 - fraction);
            line.plot(plotter, major, (position >> 16) + 1, fraction);
        });
    });
}

void pix_thick_line(const vqDrawContext& context, vqPoint from, vqPoint to) {
    const Line line(from, to, Axis::X);
    const int64_t run = line.run_length(context.thickness);
    with_plotter(context, [&](const auto& plotter) {
        const vqRect bounds = line.turned(plotter.bounds);
        line.for_each_step(plotter.bounds, [&](int64_t major, int64_t steps) {
            // An even run reaches one pixel further towards lower coordinates: 4 pixels around 10
            // are 8 to 11.
            const int64_t first = line.nearest_minor(steps) - run / 2;
            // plot() would reject pixels outside anyway, but cutting the run first spares walking
            // through a huge thickness.
            const int64_t end = std::min(first + run, bounds.bottom());
            for (int64_t minor = std::max<int64_t>(first, bounds.y); minor < end; ++minor)
                line.plot(plotter, major, minor, 255);
        });
    });
}

void pix_plot_mask(const vqDrawContext& context, vqConstAlphaView coverage, vqPoint at, bool hard) {
    const uint8_t least = hard ? 255 : 0;
    with_plotter(context, [&](const auto& plotter) {
        // Clipping here meets plot_group's demand that a group lies within the bounds.
        const vqBlitArea area = vqBlitArea{{}, at, coverage.size}.clipped_to_target(plotter.bounds);
        for_each_group(area.size, [&](vqPoint offset, int count) {
            // Bytes of 0 are left out of the group, so their pixels keep mask and alpha even when
            // `hard` raises the level to 255.
            const uint8_t* bytes = coverage.at(area.from + offset);
            plotter.plot_group(area.to + offset, count,
                               make_group(count, [=](ptrdiff_t i) { return bytes[i] != 0; }),
                               [=](ptrdiff_t i) -> uint8_t { return bytes[i] | least; });
        });
    });
}
