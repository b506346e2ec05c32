// Each row of the target is mapped back into the source, a group of pixels at a time: first where
// they come from, then their transparency, then their colour.
#include "kernels/resample.h"

#include <cmath>
#include <optional>

#include "kernels/detail/mask_bits.h"
#include "kernels/detail/pixel_types.h"

namespace {

constexpr double EPSILON = 1e-12;
constexpr int ROWS_AHEAD = 4; // of the target, for prefetching

// Both ends belong to it.
struct Range {
    double low, high;
};

// NaN becomes the low end.
double limited(double value, double low, double high) {
    const double raised = value > low ? value : low;
    return raised < high ? raised : high;
}

std::optional<vqAffine> inverse_of(const vqAffine& m) {
    const double factor = 1 / (m.a * m.d - m.c * m.b);
    vqAffine inverse{m.d * factor, -m.b * factor, -m.c * factor, m.a * factor};
    inverse.tx = -(inverse.a * m.tx + inverse.c * m.ty);
    inverse.ty = -(inverse.b * m.tx + inverse.d * m.ty);
    if (!std::isfinite(inverse.tx) || !std::isfinite(inverse.ty))
        return std::nullopt;
    return inverse;
}

// What x * per_column + y * per_row + offset reaches at the corners of a rectangle.
Range extent_of(vqSize size, double per_column, double per_row, double offset) {
    const double across = per_column * size.width, down = per_row * size.height;
    const auto [low, high] = std::minmax({0.0, across, down, across + down});
    return {low + offset, high + offset};
}

// Narrows a row to the columns whose centres have x * slope + offset between 0 and `limit`, and one
// more on the right.
Range narrowed(Range span, double slope, double offset, double limit) {
    if (std::abs(slope) <= EPSILON)
        return offset >= 0 && offset < limit ? span : Range{1, 0};
    const double enters = (slope > 0 ? -offset : limit - offset) / slope;
    const double leaves = (slope > 0 ? limit - offset : -offset) / slope;
    return {std::max(span.low, std::ceil(enters + EPSILON - 0.5)),
            std::min(span.high, std::ceil(leaves - EPSILON - 0.5))};
}

// The columns or rows, of `count`, that a range covers.
struct Covered {
    int32_t first = 0, end = 0;

    Covered(Range range, int32_t count) {
        if (!(range.low <= range.high))
            return;
        first = to_int32(limited(std::ceil(range.low - 0.5), 0, count));
        end = to_int32(limited(std::floor(range.high + 0.5) + 1, 0, count));
    }
};

// Along one axis of the source, the two pixels between which each pixel of a group lies.
struct Neighbours {
    int32_t first[GROUP_PIXELS];
    int32_t second[GROUP_PIXELS];
    double fraction[GROUP_PIXELS];

    // Target column x lies at x * slope + offset of a source of `size` pixels.
    void locate(int32_t x, int count, double slope, double offset, int32_t size) {
        // A sine that is not quite 0 must not push a whole position into the pixel before it.
        constexpr double ROUNDER = 0x1.8p28;
        for (int i = 0; i < count; ++i) {
            const double position = limited((x + i) * slope + offset + ROUNDER - ROUNDER, -1, size);
            const int32_t whole = to_int32_in_range(position + 1) - 1;
            first[i] = std::min(std::max(whole, 0), size - 1);
            second[i] = std::min(whole + 1, size - 1);
            fraction[i] = position - whole;
        }
    }
};

constexpr int CORNERS = 4;

struct Samples {
    int count = 0;
    Neighbours columns, rows;

    // Top left, top right, bottom left, bottom right.
    vqPoint corner(int which, ptrdiff_t i) const {
        return {(which & 1 ? columns.second : columns.first)[i],
                (which & 2 ? rows.second : rows.first)[i]};
    }
};

template <typename Pixel, typename Source>
void copy_nearest(Pixel pixel, Source source, const Samples& samples, uint8_t* target) {
    change_row(pixel, target, samples.count, [&samples, pixel, source](uint32_t, ptrdiff_t i) {
        return pixel.load(source.row(samples.rows.first[i]), samples.columns.first[i]);
    });
}

using CornerChannels = uint32_t[CORNERS][GROUP_PIXELS];
using CornerGroups = std::array<uint32_t, CORNERS>;

// Hidden corners take the colour of the first visible one, so that no hidden colour bleeds in.
void replace_hidden(CornerChannels& channels, const CornerGroups& visible, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t first_visible = 0;
        for (int corner = CORNERS - 1; corner >= 0; --corner)
            first_visible = visible[corner] & GROUP_BIT[i] ? channels[corner][i] : first_visible;
        for (int corner = 0; corner < CORNERS; ++corner)
            channels[corner][i] =
                visible[corner] & GROUP_BIT[i] ? channels[corner][i] : first_visible;
    }
}

// A pixel none of whose corners is visible stays as it is.
template <typename Pixel, typename Source>
void interpolate(Pixel pixel, Source source, const Samples& samples, const CornerGroups& visible,
                 uint8_t* target) {
    const int count = samples.count;
    CornerChannels channels;
    for (int corner = 0; corner < CORNERS; ++corner) {
        for (int i = 0; i < count; ++i) {
            const vqPoint at = samples.corner(corner, i);
            channels[corner][i] = pixel.unpack(pixel.load(source.row(at.y), at.x));
        }
    }
    if ((visible[0] & visible[1] & visible[2] & visible[3]) != full_group(count))
        replace_hidden(channels, visible, count);

    uint32_t result[GROUP_PIXELS] = {};
    for (size_t shift = 0; shift < 8 * sizeof(typename Pixel::Channels); shift += 8) {
        for (int i = 0; i < count; ++i) {
            const auto at = [&](int corner) -> int32_t {
                return channels[corner][i] >> shift & 0xFF;
            };
            const double x = samples.columns.fraction[i], y = samples.rows.fraction[i];
            const double top = at(0) * (1 - x) + at(1) * x, bottom = at(2) * (1 - x) + at(3) * x;
            result[i] |= to_int32_in_range(top * (1 - y) + bottom * y + 0.5) << shift;
        }
    }
    const uint32_t drawn = visible[0] | visible[1] | visible[2] | visible[3];
    change_group(pixel, target, count, drawn,
                 [&](uint32_t, ptrdiff_t i) { return pixel.pack(result[i]); });
}

// The pixels and the alpha plane of `source` are cut to the region; a mask cannot be.
struct Transform {
    vqConstPictureView source;
    vqRect region;
    vqPictureView target;
    vqAffine inverse;
    bool smooth;

    template <typename Pixel>
    void draw_row(Pixel pixel, int32_t y, Range span) const {
        const double x_offset = inverse.c * (y + 0.5) + inverse.tx;
        const double y_offset = inverse.d * (y + 0.5) + inverse.ty;
        span = narrowed(span, inverse.a, x_offset, region.width);
        span = narrowed(span, inverse.b, y_offset, region.height);
        const Covered columns(span, target.bounds().width);

        // Interpolation counts from the centre of a source pixel, not from its corner.
        const double bias = smooth ? 0.5 : 0;
        const vqPoint ahead{to_int32(ROWS_AHEAD * inverse.c), to_int32(ROWS_AHEAD * inverse.d)};
        Samples samples;
        for_each_group(columns.end - columns.first, [&](int32_t offset, int count) {
            const int32_t x = columns.first + offset;
            samples.count = count;
            samples.columns.locate(x, count, inverse.a, x_offset + inverse.a / 2 - bias,
                                   region.width);
            samples.rows.locate(x, count, inverse.b, y_offset + inverse.b / 2 - bias,
                                region.height);
            prefetch(samples, ahead);
            draw_group(pixel, {x, y}, samples);
        });
    }

    // A slanted walk through the source is more than the processor can foresee by itself.
    void prefetch(const Samples& samples, vqPoint ahead) const {
        for (int i = 0; i < samples.count; i += 8) {
            const vqPoint soon = samples.corner(0, i) + ahead;
            if (source.pixels.bounds().contains(soon))
                __builtin_prefetch(source.pixels.at(soon));
        }
    }

    uint32_t visible_at(const Samples& samples, int corner) const {
        if (!source.mask)
            return full_group(samples.count);
        return make_group(samples.count, [&](ptrdiff_t i) {
            return source.mask.bit(region.origin() + samples.corner(corner, i));
        });
    }

    template <typename Pixel>
    void draw_group(Pixel pixel, vqPoint at, const Samples& samples) const {
        CornerGroups visible{};
        for (int corner = 0; corner < (smooth ? CORNERS : 1); ++corner)
            visible[corner] = visible_at(samples, corner);
        const auto draw = [&](auto type, auto from, auto to) {
            if (smooth)
                interpolate(type, from, samples, visible, to.at(at));
            else
                copy_nearest(type, from, samples, to.at(at));
        };
        if (target.mask)
            write_group(target.mask.row(at.y), at.x, samples.count, visible[0]);
        if (source.alpha && target.alpha)
            draw(vqPlanePixel(), source.alpha, target.alpha);
        if (source.pixels && target.pixels)
            draw(pixel, source.pixels, target.pixels);
    }
};

} // namespace

void pix_transform_image(const vqConstPictureView& source, vqRect region,
                         const vqPictureView& target, const vqAffine& matrix, bool smooth) {
    region = rect_intersect(region, source.bounds());
    const std::optional<vqAffine> inverse = inverse_of(matrix);
    if (region.empty() || !inverse)
        return;
    if (source.pixels && target.pixels && source.pixels.format != target.pixels.format)
        return;
    const Transform transform{{source.pixels.sub(region), source.mask, source.alpha.sub(region)},
                              region,
                              target,
                              *inverse,
                              smooth};
    const Range columns = extent_of(region.size(), matrix.a, matrix.c, matrix.tx);
    const Covered rows(extent_of(region.size(), matrix.b, matrix.d, matrix.ty),
                       target.bounds().height);
    with_pixel_type(target.pixels.format, [&](auto pixel) {
        for (int32_t y = rows.first; y < rows.end; ++y)
            transform.draw_row(pixel, y, columns);
    });
}
