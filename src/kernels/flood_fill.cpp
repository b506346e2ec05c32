// A span runs from border to border and is always filled whole, so the order in which the spans are
// found makes no difference, and a plain stack serves.
#include "kernels/colour.h"

#include <vector>

#include "kernels/detail/pixel_types.h"

namespace {

// One row still to be searched, between the columns `first` and `last`, both included. They are
// those of the run just filled in the row above or below.
struct Span {
    int32_t y, first, last;
};

template <typename Pixel>
void flood(Pixel pixel, vqPixelView target, vqPoint seed, uint32_t border, uint32_t fill) {
    // Bits outside `colour_bits` are masked off, so that they cannot make a border pixel look
    // different from `border`.
    const auto value_at = [=](int32_t x, int32_t y) {
        return pixel.load(target.row(y), x) & pixel.colour_bits;
    };
    std::vector<Span> to_search;

    const auto fill_span = [&](int32_t x, int32_t y) {
        int32_t first = x, last = x;
        while (first > 0 && value_at(first - 1, y) != border)
            --first;
        while (last + 1 < target.size.width && value_at(last + 1, y) != border)
            ++last;
        change_row(pixel, target.at({first, y}), last + 1 - first,
                   [=](uint32_t, ptrdiff_t) { return fill; });
        if (y + 1 < target.size.height)
            to_search.push_back({y + 1, first, last});
        if (y > 0)
            to_search.push_back({y - 1, first, last});
        return last;
    };

    // Only the border stops the first span: a seed that already has the fill colour still fills
    // its run and leads on to the rows beside it.
    if (value_at(seed.x, seed.y) != border)
        fill_span(seed.x, seed.y);
    while (!to_search.empty()) {
        const Span span = to_search.back();
        to_search.pop_back();
        for (int32_t x = span.first; x <= span.last; ++x) {
            const uint32_t value = value_at(x, span.y);
            // Passing over `fill` is what ends the search, since finished runs are not filled
            // again. `fill_span` returns the run's last column: after a run from 0 to 5 the loop
            // goes on at 6, which is border or beyond the edge.
            if (value != border && value != fill)
                x = fill_span(x, span.y);
        }
    }
}

} // namespace

void pix_flood_fill(vqPixelView target, vqPoint seed, uint32_t border_colour,
                    uint32_t fill_colour) {
    if (!target.bounds().contains(seed))
        return;
    with_pixel_type(target.format, [&](auto pixel) {
        flood(pixel, target, seed, pixel.from_rgb(border_colour), pixel.from_rgb(fill_colour));
    });
}
