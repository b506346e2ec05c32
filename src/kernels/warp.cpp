// An effect only says, a row at a time, where each pixel comes from; draw_frame does the rest.
#include "kernels/warp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "base/memory.h"
#include "kernels/detail/pixel_types.h"

namespace {

// The source positions of the pixels of a band of rows, one row after the other.
struct Origins {
    std::vector<int32_t> columns, rows;
};

// A turned row reads from about as many rows of the pictures as it has pixels, and the next row
// from nearly the same ones. So the rows are located a band at a time and drawn in strips of
// columns, which keeps what a strip reads in the caches. Where the pixels come from is known before
// they are read, and the processor is told that far ahead, since it cannot guess it.
constexpr int32_t BAND_ROWS = 16;
constexpr int32_t STRIP_COLUMNS = 128;
constexpr ptrdiff_t READ_AHEAD = 64;

// Reads two pictures at the same origins, which run on for READ_AHEAD entries past `width` and all
// lie inside both. With SHARED the two have one pitch and one pixel size, and so one offset.
template <bool SHARED, typename FirstPixel, typename First, typename SecondPixel, typename Second>
void gather_both(FirstPixel first_pixel, First first, SecondPixel second_pixel, Second second,
                 const int32_t* columns, const int32_t* rows, ptrdiff_t width,
                 uint32_t* __restrict first_result, uint32_t* __restrict second_result) {
    const auto offset = [=](auto pixel, auto view, ptrdiff_t i) {
        return rows[i] * view.pitch + columns[i] * pixel.BYTES;
    };
    for (ptrdiff_t x = 0; x < width; ++x) {
        const ptrdiff_t ahead = offset(first_pixel, first, x + READ_AHEAD);
        __builtin_prefetch(first.data + ahead);
        __builtin_prefetch(second.data +
                           (SHARED ? ahead : offset(second_pixel, second, x + READ_AHEAD)));
        const ptrdiff_t at = offset(first_pixel, first, x);
        first_result[x] = first_pixel.load(first.data + at, 0);
        second_result[x] =
            second_pixel.load(second.data + (SHARED ? at : offset(second_pixel, second, x)), 0);
    }
}

template <typename FirstPixel, typename First, typename SecondPixel, typename Second>
void gather_pair(FirstPixel first_pixel, First first, SecondPixel second_pixel, Second second,
                 const int32_t* columns, const int32_t* rows, ptrdiff_t width,
                 uint32_t* first_result, uint32_t* second_result) {
    if (first.pitch == second.pitch && first_pixel.BYTES == second_pixel.BYTES)
        gather_both<true>(first_pixel, first, second_pixel, second, columns, rows, width,
                          first_result, second_result);
    else
        gather_both<false>(first_pixel, first, second_pixel, second, columns, rows, width,
                           first_result, second_result);
}

bool covers(const vqWarpFrame& frame, vqSize size) {
    const auto fits = [=](auto view) { return view.bounds().contains(rect_of(size)); };
    const auto suits = [&](auto view) { return fits(view) && view.format == frame.target.format; };
    return !size.empty() && fits(frame.target) && suits(frame.new_pixels) &&
           (frame.coverage ? fits(frame.coverage) && fits(frame.target_alpha)
                           : suits(frame.old_pixels));
}

// Draws `count` pixels of a row from `left` on, of which pixel x comes from `fresh(x)` of the new
// picture and `other(x)` of the old one, or of the coverage.
template <typename Pixel, typename Fresh, typename Other>
void draw_run(Pixel pixel, const vqWarpFrame& frame, uint8_t fade, vqPoint left, ptrdiff_t count,
              Fresh fresh, Other other) {
    uint8_t* target = frame.target.row(left.y) + ptrdiff_t{left.x} * pixel.BYTES;
    if (frame.coverage) {
        const uint8_t layer_fade = frame.hide ? 255 - fade : fade;
        change_row(pixel, target, count, [=](uint32_t old, ptrdiff_t x) {
            const uint32_t value = fresh(x);
            return other(x) == 0 ? old : value;
        });
        change_row(vqPlanePixel(), frame.target_alpha.row(left.y) + left.x, count,
                   [=](uint32_t, ptrdiff_t x) { return scale_byte(other(x), layer_fade); });
    } else {
        change_row(pixel, target, count,
                   [=](uint32_t, ptrdiff_t x) { return pixel.blend(other(x), fresh(x), fade); });
    }
}

// `locate(y, columns, rows)` fills in the origins of a row.
template <typename Locate>
void draw_frame(const vqWarpFrame& frame, vqSize size, uint8_t fade, const Locate& locate) {
    const int32_t width = size.width;
    // Every entry lies inside the pictures: those left from earlier bands, and the padding, (0, 0).
    const size_t band = size_t(width) * BAND_ROWS + READ_AHEAD;
    Origins origins{std::vector<int32_t>(band), std::vector<int32_t>(band)};
    uint32_t new_row[STRIP_COLUMNS], other_row[STRIP_COLUMNS];
    const uint32_t* fresh = new_row;
    const uint32_t* other = other_row; // the old picture, or the coverage

    const auto draw_strip = [&](auto pixel, int32_t y, int32_t left, int32_t count,
                                const int32_t* columns, const int32_t* rows) {
        if (frame.coverage)
            gather_pair(pixel, frame.new_pixels, vqPlanePixel(), frame.coverage, columns, rows,
                        count, new_row, other_row);
        else
            gather_pair(pixel, frame.new_pixels, pixel, frame.old_pixels, columns, rows, count,
                        new_row, other_row);
        draw_run(
            pixel, frame, fade, {left, y}, count, [=](ptrdiff_t x) { return fresh[x]; },
            [=](ptrdiff_t x) { return other[x]; });
    };

    with_pixel_type(frame.target.format, [&](auto pixel) {
        for (int32_t top = 0; top < size.height; top += BAND_ROWS) {
            const int32_t rows = std::min(BAND_ROWS, size.height - top);
            for (int32_t i = 0; i < rows; ++i)
                locate(top + i, &origins.columns[size_t(i) * width],
                       &origins.rows[size_t(i) * width]);
            for (int32_t left = 0; left < width; left += STRIP_COLUMNS)
                for (int32_t i = 0; i < rows; ++i) {
                    const size_t first = size_t(i) * width + left;
                    draw_strip(pixel, top + i, left, std::min(STRIP_COLUMNS, width - left),
                               &origins.columns[first], &origins.rows[first]);
                }
        }
    });
}

// The centre is the pixel (width / 2, height / 2), and the quadrant reaches from it to (0, 0).
std::vector<int32_t> quadrant_distances(vqSize size) {
    if (size.empty())
        return {};
    const int64_t columns = size.width / 2 + 1, rows = size.height / 2 + 1;
    std::vector<int32_t> distances = mem_alloc<int32_t>(columns * rows);
    for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < columns; ++x)
            distances[y * columns + x] = pix_isqrt(x * x + y * y);
    return distances;
}

// Sets result[x] to the entry of `table` for the distance of (x, y) from the centre.
template <typename T>
void look_up_by_distance(const std::vector<int32_t>& distances, vqSize size, int32_t y,
                         const T* table, T* __restrict result) {
    const ptrdiff_t centre = size.width / 2;
    const int32_t* row = &distances[std::abs(y - size.height / 2) * (centre + 1)];
    for (ptrdiff_t x = 0; x <= centre; ++x)
        result[x] = table[row[centre - x]];
    std::reverse_copy(result + 2 * centre + 1 - size.width, result + centre, result + centre + 1);
}

void draw_ripple(const vqWater& water, const vqWarpFrame& frame, int32_t step, uint8_t fade) {
    // In a flat picture the distances run on into the waves of later steps, and then into calm.
    const vqSize size = water.size;
    const auto waves = std::span(water.waves).subspan(int64_t{step} * size.height);
    std::vector<int32_t> lifts(water.distances.back() + 1);
    std::copy_n(waves.begin(), std::min(waves.size(), lifts.size()), lifts.begin());

    draw_frame(frame, size, fade, [&, size](int32_t y, int32_t* columns, int32_t* rows) {
        look_up_by_distance(water.distances, size, y, lifts.data(), rows);
        for (ptrdiff_t x = 0, width = size.width, last = size.height - 1; x < width; ++x) {
            columns[x] = x;
            rows[x] = std::min<int32_t>(std::max(y + rows[x], 0), last);
        }
    });
}

// Each row is the same row of the pictures, turned round by its wave, so it is drawn straight from
// them in two runs.
void draw_wave(const vqWater& water, const vqWarpFrame& frame, int32_t step, uint8_t fade) {
    const int32_t width = water.size.width;
    with_pixel_type(frame.target.format, [&](auto pixel) {
        for (int32_t y = 0; y < water.size.height; ++y) {
            const int32_t wave = water.waves[int64_t{step} * water.size.height + y];
            const int32_t shift = (wave % width + width) % width;
            // `count` pixels from `left` on, from the pixels from `from` on.
            const auto run = [&](int32_t left, int32_t count, int32_t from) {
                const uint8_t* fresh = frame.new_pixels.row(y) + ptrdiff_t{from} * pixel.BYTES;
                if (frame.coverage) {
                    const uint8_t* coverage = frame.coverage.row(y) + from;
                    draw_run(
                        pixel, frame, fade, {left, y}, count,
                        [=](ptrdiff_t x) { return pixel.load(fresh, x); },
                        [=](ptrdiff_t x) { return coverage[x]; });
                } else {
                    const uint8_t* old = frame.old_pixels.row(y) + ptrdiff_t{from} * pixel.BYTES;
                    draw_run(
                        pixel, frame, fade, {left, y}, count,
                        [=](ptrdiff_t x) { return pixel.load(fresh, x); },
                        [=](ptrdiff_t x) { return pixel.load(old, x); });
                }
            };
            run(0, width - shift, shift);
            run(width - shift, shift, 0);
        }
    });
}

struct Turn {
    double sine, cosine;
};

// By distance from the centre, which turns by the whole angle; all in hundredths of a radian.
std::vector<Turn> turns_of(const vqStrudel& strudel, double angle) {
    constexpr int ANGLES = 630;
    Turn table[ANGLES];
    double sum = 0;
    for (Turn& turn : table) {
        turn = {std::sin(sum), std::cos(sum)};
        sum += 0.01;
    }
    const double reach = std::max(strudel.size.width, strudel.size.height);
    std::vector<Turn> turns;
    for (int32_t distance = 0; distance <= strudel.distances.back(); ++distance) {
        const double nearness = 1 - distance / reach;
        const int32_t index = to_int32(angle * (nearness * nearness) / 0.01) - 1;
        turns.push_back(table[std::clamp(index, 0, ANGLES - 1)]);
    }
    return turns;
}

// The whole part of `position` modulo `size`, or 0 if it is negative. Vectors cannot divide
// integers.
int32_t wrapped(double position, int32_t size, double reciprocal) {
    const int32_t whole = std::max(to_int32_in_range(position), 0);
    return whole - to_int32_in_range((whole + 0.5) * reciprocal) * size;
}

void turn_row(const Turn* turns, vqSize size, int32_t y, int32_t* __restrict columns,
              int32_t* __restrict rows) {
    const int32_t centre_x = size.width / 2, centre_y = size.height / 2;
    const double origin_x = size.width + centre_x, origin_y = size.height + centre_y;
    const double per_width = 1.0 / size.width, per_height = 1.0 / size.height;
    const double dy = y - centre_y;
    for (int32_t x = 0; x < size.width; ++x) {
        const double dx = x - centre_x, sine = turns[x].sine, cosine = turns[x].cosine;
        columns[x] = wrapped(origin_x + dx * cosine - dy * sine, size.width, per_width);
        rows[x] = wrapped(origin_y + dy * cosine + dx * sine, size.height, per_height);
    }
}

} // namespace

int32_t pix_isqrt(int64_t value) {
    if (value < 0)
        return -1;
    // Beyond 2^53 the conversion can round up to the next square.
    const int64_t root = to_int64(std::sqrt(static_cast<double>(value)));
    return saturate_to_int32(root - (root * root > value));
}

vqWater pix_tfx_water_setup(vqSize size, vqWaterPattern pattern, int32_t steps, int32_t amplitude,
                            int32_t phase_step) {
    vqWater water{size, pattern, steps, mem_alloc<int32_t>(vqSize{size.height, steps}.area())};
    if (pattern == vqWaterPattern::Ripple)
        water.distances = quadrant_distances(size);
    auto wave = water.waves.begin();
    for (int32_t step = 0; step < steps; ++step) {
        const double height = step < amplitude ? step : 2.0 * amplitude - step;
        for (int32_t i = 0; i < size.height; ++i)
            *wave++ = to_int32(height * std::sin((i - step) * phase_step * std::numbers::pi / 180));
    }
    return water;
}

void pix_tfx_water(const vqWater& water, const vqWarpFrame& frame, int32_t step) {
    if (step < 0 || step >= water.steps || !covers(frame, water.size))
        return;
    const uint8_t fade = int64_t{step} * 255 / water.steps;
    if (water.pattern == vqWaterPattern::Ripple)
        draw_ripple(water, frame, step, fade);
    else
        draw_wave(water, frame, step, fade);
}

vqStrudel pix_tfx_strudel_setup(vqSize size) { return {size, quadrant_distances(size)}; }

void pix_tfx_strudel(const vqStrudel& strudel, const vqWarpFrame& frame, int32_t step) {
    if (step < 0 || step >= STRUDEL_STEPS || !covers(frame, strudel.size))
        return;
    const int32_t degrees = std::min(step, STRUDEL_STEPS - step);
    const std::vector<Turn> turns = turns_of(strudel, 2 * degrees * std::numbers::pi / 360);
    std::vector<Turn> row(strudel.size.width);
    draw_frame(frame, strudel.size, step * 255 / STRUDEL_STEPS,
               [&](int32_t y, int32_t* columns, int32_t* rows) {
                   look_up_by_distance(strudel.distances, strudel.size, y, turns.data(),
                                       row.data());
                   turn_row(row.data(), strudel.size, y, columns, rows);
               });
}
