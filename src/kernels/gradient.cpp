#include "kernels/colour.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "kernels/detail/pixel_types.h"

namespace {

// More steps than this are not worth keeping: the rectangle is far larger than any picture of it.
constexpr int64_t MAX_KEPT_STEPS = 8192;

// The pixel value of each step, 0 to `steps`, from one colour to the other.
class Ramp {
public:
    Ramp(uint32_t start, uint32_t end, int64_t steps, vqPixelFormat format)
        : start_(start), end_(end), steps_(steps), format_(format) {
        for (int64_t step = 0; step <= std::min(steps, MAX_KEPT_STEPS); ++step)
            kept_.push_back(compute(step));
    }

    uint32_t at(int64_t step) const {
        return step < std::ssize(kept_) ? kept_[step] : compute(step);
    }

private:
    uint32_t compute(int64_t step) const {
        uint32_t colour = 0;
        for (const int shift : {16, 8, 0}) {
            const int64_t from = start_ >> shift & 0xFF, to = end_ >> shift & 0xFF;
            colour |= (from + (to - from) * step / steps_) << shift;
        }
        return gfx_rgb_to_pixel(colour, format_);
    }

    uint32_t start_, end_;
    int64_t steps_;
    vqPixelFormat format_;
    std::vector<uint32_t> kept_;
};

// How far along the gradient a pixel lies: `origin` at the rectangle's corner, 0 where the gradient
// starts and `length` where it ends.
struct Slope {
    int64_t per_column, per_row, origin, length;
};

Slope slope_of(vqSize size, int32_t degrees) {
    const double angle = degrees * std::numbers::pi / 180;
    const int64_t across = to_int32(255 * std::sin(angle));
    const int64_t down = to_int32(255 * std::cos(angle));
    return {across, down,
            std::max<int64_t>(-across, 0) * size.width + std::max<int64_t>(-down, 0) * size.height,
            std::abs(across) * size.width + std::abs(down) * size.height};
}

// A quotient that is kept up by additions. The remainder is never negative.
struct Quotient {
    int64_t whole, remainder;

    Quotient(__int128 dividend, int64_t divisor)
        : whole(dividend / divisor - (dividend % divisor < 0)),
          remainder(dividend - __int128{whole} * divisor) {}

    void add(Quotient more, int64_t divisor) {
        remainder += more.remainder;
        const bool carry = remainder >= divisor;
        remainder -= carry ? divisor : 0;
        whole += more.whole + carry;
    }
};

} // namespace

void pix_gradient(vqPixelView target, vqRect rect, uint32_t start_colour, uint32_t end_colour,
                  int32_t degrees) {
    const vqRect drawn = rect_intersect(rect, target.bounds());
    if (drawn.empty())
        return;
    target = target.sub(drawn);
    const Ramp ramp(start_colour, end_colour, rect.height, target.format);
    const Slope slope = slope_of(rect.size(), degrees);
    const int64_t corner = slope.origin + slope.per_column * (int64_t{drawn.x} - rect.x) +
                           slope.per_row * (int64_t{drawn.y} - rect.y);
    const Quotient per_column(slope.per_column * rect.height, slope.length);

    for_each_row(target.format, drawn.height, [&](auto pixel, int32_t y) {
        uint8_t* row = target.row(y);
        Quotient step(__int128{corner + slope.per_row * y} * rect.height, slope.length);
        if (slope.per_column == 0) {
            const uint32_t value = ramp.at(step.whole);
            change_row(pixel, row, drawn.width, [=](uint32_t, ptrdiff_t) { return value; });
        } else if (slope.per_row == 0 && y > 0) {
            std::memcpy(row, target.data, drawn.width * pixel.BYTES);
        } else {
            for (ptrdiff_t x = 0; x < drawn.width; ++x, step.add(per_column, slope.length))
                pixel.store(row, x, ramp.at(step.whole));
        }
    });
}
