/*
 * Scales by walking the target and computing, for each column and row, a 16.16 position in the
 * source; the Grid holds these steps and is shared by pixels, mask and alpha plane. Plain scaling
 * copies the pixel at the position, reusing the finished row above where it would be the same.
 * Smooth scaling works in two passes: StretchedRows interpolates source rows to the target's
 * width, then scale_smoothly blends two such rows into each target row. The mask is sampled bit by
 * bit in either mode.
 */
#include "kernels/resample.h"

#include <vector>

#include "kernels/detail/mask_bits.h"
#include "kernels/detail/overlap.h"
#include "kernels/detail/pixel_types.h"

namespace {

constexpr int64_t ONE = 1 << 16;

// Where the columns, or the rows, of the target lie in the source, in 16.16 fixed point.
struct Steps {
    // From 4 source pixels to 8, a plain step is 32768 and a smooth one 3 * 65536 / 8 = 24576,
    // whose last position is 7 * 24576, or 2.625. Rounding the step down keeps positions inside
    // the source. Smoothing a single pixel gives step 0.
    int64_t step;
    int32_t last; // of the source

    // A smooth step stops short of the last pixel, so that each sample has a next neighbour.
    Steps(int32_t source, int32_t target, bool smooth)
        : step((source - smooth) * ONE / target), last(source - 1) {}

    int32_t whole(int32_t i) const { return i * step / ONE; }
    // From 0 to 65535, so it does not fit int16_t; Sample brings it into range.
    int32_t fraction(int32_t i) const { return i * step % ONE; }
};

struct Grid {
    vqSize size; // of the target
    Steps columns, rows;
};

// A position between two pixels. Counted from the nearer one it is at most half a pixel away, and
// so, negated, fits the signed 16 bits that vector units multiply fastest.
struct Sample {
    int32_t near, far;
    int16_t pull;

    // `far` needs the limit when the source is one pixel long and has no next neighbour.
    Sample(Steps steps, int32_t i)
        : near(steps.whole(i)), far(std::min(near + 1, steps.last)), pull(-steps.fraction(i)) {
        // Position 2.625 has fraction 40960, so pixel 3 becomes the near one, 2 the far one, and
        // pull is 40960 - 65536 = -24576. Pull thus stays between -32768 and 0.
        if (steps.fraction(i) >= ONE / 2) {
            std::swap(near, far);
            pull = steps.fraction(i) - ONE;
        }
    }
};

// The same as a + floor((b - a) * fraction / 65536) between the left and the right pixel.
uint8_t interpolate(uint8_t near, uint8_t far, int16_t pull) {
    // Pull is negated, hence near - far. For 100 and 200 at a quarter of the way, -100 * -16384 >>
    // 16 is 25, giving 125. The shift rounds down, which keeps the result equal whichever side is
    // nearer.
    return near + static_cast<int16_t>(static_cast<int16_t>(near - far) * pull >> 16);
}

template <typename Pull>
void interpolate_bytes(const void* near, const void* far, Pull pull, void* result,
                       ptrdiff_t count) {
    // Byte i of the result depends on byte i of the inputs alone, so `result` may be the same
    // memory as `near`, as stretch() has it.
    for (ptrdiff_t i = 0; i < count; ++i)
        static_cast<uint8_t*>(result)[i] = interpolate(
            static_cast<const uint8_t*>(near)[i], static_cast<const uint8_t*>(far)[i], pull(i));
}

std::vector<int32_t> nearest_columns(const Grid& grid) {
    // Worked out once, as every row uses the same columns.
    std::vector<int32_t> columns(grid.size.width);
    for (int32_t x = 0; x < grid.size.width; ++x)
        columns[x] = grid.columns.whole(x);
    return columns;
}

// Where the rows share no byte, no pixel need be loaded again after each store.
template <typename Pixel>
void gather_row(Pixel pixel, const uint8_t* __restrict row, const int32_t* __restrict columns,
                uint8_t* __restrict result, ptrdiff_t width) {
    for (ptrdiff_t x = 0; x < width; ++x)
        pixel.store(result, x, pixel.load(row, columns[x]));
}

template <typename Pixel, typename Source, typename Target>
void scale_plainly(Pixel pixel, Source source, Target target, const Grid& grid) {
    const std::vector<int32_t> columns = nearest_columns(grid);
    const bool apart = !share_memory(source, target);
    for (int32_t y = 0; y < grid.size.height; ++y) {
        // The row above is already finished, so rows must be written from top to bottom. At double
        // height the source rows run 0, 0, 1, 1, and every second one is a copy.
        if (y > 0 && grid.rows.whole(y) == grid.rows.whole(y - 1)) {
            std::memcpy(target.row(y), target.row(y - 1), grid.size.width * pixel.BYTES);
            continue;
        }
        const uint8_t* row = source.row(grid.rows.whole(y));
        // memmove, because source and target may overlap within the row.
        if (grid.columns.step == ONE) { // the width stays
            std::memmove(target.row(y), row, grid.size.width * pixel.BYTES);
            continue;
        }
        if (apart) {
            gather_row(pixel, row, columns.data(), target.row(y), grid.size.width);
            continue;
        }
        // gather_row's promise of separate rows may not hold here. The old pixel handed to the
        // lambda is ignored.
        change_row(
            pixel, target.row(y), grid.size.width,
            [=, at = columns.data()](uint32_t, ptrdiff_t x) { return pixel.load(row, at[x]); });
    }
}

void scale_mask(vqConstMaskView source, vqPoint origin, vqMaskView target, const Grid& grid) {
    const std::vector<int32_t> columns = nearest_columns(grid);
    // The source mask is not cut to the region as the pixels are, so the region's origin is added
    // to each position.
    for_each_group(grid.size, [&](vqPoint at, int count) {
        const int32_t y = grid.rows.whole(at.y);
        const auto sampled = [&](ptrdiff_t i) {
            return source.bit(origin + vqPoint{columns[at.x + i], y});
        };
        // Reading the row above relies on the same columns there having been written before this
        // group.
        const bool repeats = at.y > 0 && y == grid.rows.whole(at.y - 1);
        write_group(target.row(at.y), at.x, count,
                    repeats ? read_group(target.row(at.y - 1), at.x, count)
                            : make_group(count, sampled));
    });
}

// Rows of the source, interpolated to the target's width. Two neighbours are kept at a time.
template <typename Pixel, typename Source>
class StretchedRows {
public:
    using Channels = typename Pixel::Channels;

    StretchedRows(Pixel pixel, Source source, const Grid& grid)
        : pixel_(pixel), source_(source), far_channels_(grid.size.width) {
        // Each column's pull is repeated for every byte of its Channels, so that interpolate_bytes
        // can index pulls by byte. With 4 bytes in Channels, 10 columns make 40 pulls.
        for (int32_t x = 0; x < grid.size.width; ++x) {
            const Sample sample(grid.columns, x);
            near_.push_back(sample.near);
            far_.push_back(sample.far);
            pulls_.insert(pulls_.end(), sizeof(Channels), sample.pull);
        }
        for (Row& row : rows_)
            row.channels.resize(grid.size.width);
    }

    // Neighbouring rows differ in parity, so both stay valid together: going from rows 4 and 5 to
    // 5 and 6 replaces just row 4. A returned pointer holds until another row of the same parity
    // is asked for.
    const Channels* row(int32_t y) {
        Row& kept = rows_[y % 2];
        if (kept.y != y) {
            kept.y = y;
            stretch(source_.row(y), kept.channels.data());
        }
        return kept.channels.data();
    }

private:
    struct Row {
        // No row has this number, so the first request fills the slot.
        int32_t y = -1;
        std::vector<Channels> channels;
    };

    static void gather(Pixel pixel, const uint8_t* __restrict row, const int32_t* columns,
                       Channels* __restrict result, ptrdiff_t count) {
        for (ptrdiff_t x = 0; x < count; ++x)
            result[x] = pixel.unpack(pixel.load(row, columns[x]));
    }

    void stretch(const uint8_t* row, Channels* result) {
        // `result` first takes the near pixels and is then overwritten in place by the
        // interpolated ones; the far pixels wait in a scratch row.
        gather(pixel_, row, near_.data(), result, near_.size());
        gather(pixel_, row, far_.data(), far_channels_.data(), far_.size());
        interpolate_bytes(
            result, far_channels_.data(), [pulls = pulls_.data()](ptrdiff_t i) { return pulls[i]; },
            result, pulls_.size());
    }

    Pixel pixel_;
    Source source_;
    std::vector<int32_t> near_, far_;
    std::vector<int16_t> pulls_; // one for each byte of a row of channels
    std::vector<Channels> far_channels_;
    Row rows_[2];
};

template <typename Pixel, typename Source, typename Target>
void scale_smoothly(Pixel pixel, Source source, Target target, const Grid& grid) {
    StretchedRows rows(pixel, source, grid);
    std::vector<typename Pixel::Channels> line(grid.size.width);
    for (int32_t y = 0; y < grid.size.height; ++y) {
        // One pull serves the whole row. `near` and `far` are at most one row apart, as the two
        // slots of StretchedRows require.
        const Sample sample(grid.rows, y);
        interpolate_bytes(
            rows.row(sample.near), rows.row(sample.far), [=](ptrdiff_t) { return sample.pull; },
            line.data(), line.size() * sizeof line[0]);
        change_row(pixel, target.row(y), grid.size.width,
                   [=, at = line.data()](uint32_t, ptrdiff_t x) { return pixel.pack(at[x]); });
    }
}

} // namespace

void pix_scale_image(const vqConstPictureView& source, vqRect region, const vqPictureView& target,
                     bool smooth) {
    region = rect_intersect(region, source.bounds());
    const vqSize size = target.bounds().size();
    // Steps divides by the target's size, so an empty target must leave before the grid is built.
    if (region.empty() || size.empty())
        return;
    const Grid grid{size, {region.width, size.width, smooth}, {region.height, size.height, smooth}};
    // Cutting `from` to the region makes grid positions count from the region's corner.
    const auto scale = [&](auto pixel, auto from, auto to) {
        if (smooth)
            scale_smoothly(pixel, from.sub(region), to, grid);
        else
            scale_plainly(pixel, from.sub(region), to, grid);
    };

    // Differing formats skip the pixels, but the mask or alpha plane below may still be scaled.
    if (source.pixels && target.pixels && source.pixels.format == target.pixels.format)
        with_pixel_type(target.pixels.format,
                        [&](auto pixel) { scale(pixel, source.pixels, target.pixels); });
    // A mask displaces the alpha plane when both sides have one; a mask on one side alone does
    // not.
    if (source.mask && target.mask)
        scale_mask(source.mask, region.origin(), target.mask, grid);
    else if (source.pixels && source.alpha && target.alpha)
        vectorised([&] { scale(vqPlanePixel(), source.alpha, target.alpha); });
}
