// An effect only says, a row at a time, where each pixel comes from; draw_frame does the rest.
#include "kernels/warp.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <span>
#include <system_error>
#include <thread>

#include "base/memory.h"
#include "kernels/detail/pixel_types.h"

namespace {

struct Turn {
    double sine, cosine;
};

// The source positions of the pixels of a band of rows, one row after the other, and what a locate
// step needs for a row of its own.
struct Origins {
    std::vector<int32_t> columns, rows;
    std::vector<Turn> turns;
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

// Helpers that draw bands of a frame beside the thread that asks for it. None starts before the
// first frame worth sharing, and between frames they sleep. Which of them draws a band changes
// nothing that it draws.
class Crew {
public:
    static constexpr int32_t MOST_MEMBERS = 8;

    static Crew& get() {
        static Crew crew;
        return crew;
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    ~Crew() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_)
            helper.join();
    }

    // The caller is member 0.
    int32_t members() const { return int32_t(helpers_.size()) + 1; }

    // Calls `task(band, member)` for each band from 0 to `bands` - 1 and returns when all are done.
    // A task must not throw.
    template <typename Task>
    void share(int32_t bands, const Task& task) {
        const std::lock_guard caller(calls_);
        {
            const std::lock_guard lock(mutex_);
            job_ = {&task, [](const void* work, int32_t band, int32_t member) {
                        (*static_cast<const Task*>(work))(band, member);
                    }};
            bands_ = bands;
            next_.store(0, std::memory_order_relaxed);
            busy_ = int32_t(helpers_.size());
            ++round_;
        }
        wake_.notify_all();
        take_bands(job_, bands, 0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    struct Job {
        const void* work = nullptr;
        void (*call)(const void* work, int32_t band, int32_t member) = nullptr;
    };

    Crew() {
        const int32_t wanted =
            std::clamp<int32_t>(std::thread::hardware_concurrency(), 1, MOST_MEMBERS);
        helpers_.reserve(MOST_MEMBERS);
        try {
            while (members() < wanted)
                helpers_.emplace_back([this, member = members()] { serve(member); });
        } catch (const std::system_error&) {
            // Fewer helpers draw the same frames.
        }
    }

    void take_bands(Job job, int32_t bands, int32_t member) {
        for (int32_t band; (band = next_.fetch_add(1, std::memory_order_relaxed)) < bands;)
            job.call(job.work, band, member);
    }

    void serve(int32_t member) {
        uint64_t seen = 0;
        for (;;) {
            Job job;
            int32_t bands;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
                if (stopping_)
                    return;
                seen = round_;
                job = job_;
                bands = bands_;
            }
            take_bands(job, bands, member);
            const std::lock_guard lock(mutex_);
            if (--busy_ == 0)
                done_.notify_one();
        }
    }

    std::mutex calls_; // one frame at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t round_ = 0;
    Job job_;
    int32_t bands_ = 0;
    int32_t busy_ = 0;
    bool stopping_ = false;
    std::atomic<int32_t> next_{0};
    std::vector<std::thread> helpers_;
};

// `locate(y, columns, rows, turns)` fills in the origins of a row, with `turns` a row of its own.
template <typename Locate>
void draw_frame(const vqWarpFrame& frame, vqSize size, uint8_t fade, bool turning,
                const Locate& locate) {
    const int32_t width = size.width;
    const int32_t bands = (size.height + BAND_ROWS - 1) / BAND_ROWS;
    Crew* crew = bands > 1 ? &Crew::get() : nullptr;
    const int32_t members = crew ? crew->members() : 1;

    // Each member has its own origins, kept from frame to frame so that frames allocate nothing.
    // The helpers reach the caller's through `scratch`, since each thread has its own `kept`.
    thread_local std::vector<Origins> kept;
    std::vector<Origins>& scratch = kept;
    const size_t band = size_t(width) * BAND_ROWS + READ_AHEAD;
    if (scratch.size() < size_t(members))
        scratch.resize(members);
    for (Origins& origins : std::span(scratch).first(members)) {
        if (origins.columns.size() < band) {
            origins.columns = mem_alloc<int32_t>(band);
            origins.rows = mem_alloc<int32_t>(band);
        }
        if (turning && origins.turns.size() < size_t(width))
            origins.turns = mem_alloc<Turn>(width);
    }

    const auto draw_band = [&](int32_t number, int32_t member) {
        Origins& origins = scratch[member];
        const int32_t top = number * BAND_ROWS, rows = std::min(BAND_ROWS, size.height - top);
        uint32_t new_row[STRIP_COLUMNS], other_row[STRIP_COLUMNS];
        const uint32_t* fresh = new_row;
        const uint32_t* other = other_row; // the old picture, or the coverage
        with_pixel_type(frame.target.format, [&](auto pixel) {
            for (int32_t i = 0; i < rows; ++i)
                locate(top + i, &origins.columns[size_t(i) * width],
                       &origins.rows[size_t(i) * width], origins.turns.data());
            // What is read ahead of the last row lies inside the pictures too: (0, 0).
            const size_t end = size_t(rows) * width;
            std::fill_n(&origins.columns[end], READ_AHEAD, 0);
            std::fill_n(&origins.rows[end], READ_AHEAD, 0);
            for (int32_t left = 0; left < width; left += STRIP_COLUMNS)
                for (int32_t i = 0; i < rows; ++i) {
                    const size_t first = size_t(i) * width + left;
                    const int32_t count = std::min(STRIP_COLUMNS, width - left);
                    const int32_t* columns = &origins.columns[first];
                    const int32_t* from_rows = &origins.rows[first];
                    if (frame.coverage)
                        gather_pair(pixel, frame.new_pixels, vqPlanePixel(), frame.coverage,
                                    columns, from_rows, count, new_row, other_row);
                    else
                        gather_pair(pixel, frame.new_pixels, pixel, frame.old_pixels, columns,
                                    from_rows, count, new_row, other_row);
                    draw_run(
                        pixel, frame, fade, {left, top + i}, count,
                        [=](ptrdiff_t x) { return fresh[x]; },
                        [=](ptrdiff_t x) { return other[x]; });
                }
        });
    };
    if (crew)
        crew->share(bands, draw_band);
    else
        draw_band(0, 0);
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

    draw_frame(
        frame, size, fade, false, [&, size](int32_t y, int32_t* columns, int32_t* rows, Turn*) {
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

// The whole part of `position` modulo `size`, for a position known to lie in [0, 3 * size).
int32_t wrapped_near(double position, int32_t size) {
    const int32_t whole = to_int32_in_range(position);
    const int32_t once = whole - (whole >= size ? size : 0);
    return once - (once >= size ? size : 0);
}

// With NEAR, every position is known to lie in [0, 3 * size).
template <bool NEAR>
void turn_row(const Turn* turns, vqSize size, int32_t y, int32_t* __restrict columns,
              int32_t* __restrict rows) {
    const int32_t centre_x = size.width / 2, centre_y = size.height / 2;
    const double origin_x = size.width + centre_x, origin_y = size.height + centre_y;
    const double per_width = 1.0 / size.width, per_height = 1.0 / size.height;
    const double dy = y - centre_y;
    for (int32_t x = 0; x < size.width; ++x) {
        const double dx = x - centre_x, sine = turns[x].sine, cosine = turns[x].cosine;
        const double column = origin_x + dx * cosine - dy * sine;
        const double row = origin_y + dy * cosine + dx * sine;
        if constexpr (NEAR) {
            columns[x] = wrapped_near(column, size.width);
            rows[x] = wrapped_near(row, size.height);
        } else {
            columns[x] = wrapped(column, size.width, per_width);
            rows[x] = wrapped(row, size.height, per_height);
        }
    }
}

// Sines and cosines are at most 1, so a column lies within width / 2 + height / 2 of width +
// width / 2, and in [0, 3 * width) when height / 2 < width; a row alike. Whether the positions of a
// size all lie so.
bool turns_near(vqSize size) {
    return size.height / 2 < size.width && size.width / 2 < size.height;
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
    const bool near = turns_near(strudel.size);
    draw_frame(frame, strudel.size, step * 255 / STRUDEL_STEPS, true,
               [&](int32_t y, int32_t* columns, int32_t* rows, Turn* row) {
                   look_up_by_distance(strudel.distances, strudel.size, y, turns.data(), row);
                   if (near)
                       turn_row<true>(row, strudel.size, y, columns, rows);
                   else
                       turn_row<false>(row, strudel.size, y, columns, rows);
               });
}
