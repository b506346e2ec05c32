// Median cut. The colours are counted in cells of 5, 6 and 5 bits; the box around them all is split
// until there is a box for each palette entry, which becomes the mean of the box's colours.
#include "kernels/palette.h"

#include <algorithm>
#include <array>

#include "base/memory.h"

namespace {

enum Channel { RED, GREEN, BLUE };
constexpr Channel CHANNELS[] = {RED, GREEN, BLUE};

// A colour, or the position of a cell.
using Triple = std::array<int32_t, 3>;

constexpr Triple CELL_SIZE = {8, 4, 8};
constexpr Triple LAST_CELL = {31, 63, 31};
constexpr Triple WEIGHT = {2, 3, 1}; // how much the eye minds a difference
constexpr int CELL_COUNT = 1 << 16;

Triple triple_of(uint32_t colour) {
    const int32_t bits = colour & RGB_BITS;
    return {bits >> 16, bits >> 8 & 0xFF, bits & 0xFF};
}

uint32_t colour_of(Triple triple) { return triple[RED] << 16 | triple[GREEN] << 8 | triple[BLUE]; }

Triple cell_of(Triple colour) { return {colour[RED] >> 3, colour[GREEN] >> 2, colour[BLUE] >> 3}; }
int index_of(Triple cell) { return cell[RED] << 11 | cell[GREEN] << 5 | cell[BLUE]; }
int32_t centre_of(Triple cell, Channel c) { return cell[c] * CELL_SIZE[c] + CELL_SIZE[c] / 2; }

using Histogram = std::vector<uint16_t>;

struct vqQuantBox {
    Triple low, high; // cells, both inside
    int32_t volume = 0;
    int32_t used_cells = 0;

    int32_t length(Channel c) const { return (high[c] - low[c]) * CELL_SIZE[c] * WEIGHT[c]; }
};

template <typename Visit>
void for_each_used_cell(const Histogram& histogram, const vqQuantBox& box, const Visit& visit) {
    Triple cell;
    for (cell[RED] = box.low[RED]; cell[RED] <= box.high[RED]; ++cell[RED])
        for (cell[GREEN] = box.low[GREEN]; cell[GREEN] <= box.high[GREEN]; ++cell[GREEN])
            for (cell[BLUE] = box.low[BLUE]; cell[BLUE] <= box.high[BLUE]; ++cell[BLUE])
                if (const uint16_t count = histogram[index_of(cell)])
                    visit(cell, count);
}

// Shrinks the box to its used cells, and measures it. An empty box has no volume, so is not split.
void quant_update_box(const Histogram& histogram, vqQuantBox& box) {
    vqQuantBox used{box.high, box.low};
    for_each_used_cell(histogram, box, [&](Triple cell, uint16_t) {
        for (const Channel c : CHANNELS) {
            used.low[c] = std::min(used.low[c], cell[c]);
            used.high[c] = std::max(used.high[c], cell[c]);
        }
        ++used.used_cells;
    });
    if (used.used_cells == 0)
        return;
    for (const Channel c : CHANNELS)
        used.volume += used.length(c) * used.length(c);
    box = used;
}

// Keeps the lower half of the longest side, and returns the upper.
vqQuantBox split_box(const Histogram& histogram, vqQuantBox& box) {
    Channel longest = GREEN;
    for (const Channel c : {RED, BLUE})
        if (box.length(c) > box.length(longest))
            longest = c;
    vqQuantBox upper = box;
    box.high[longest] = (box.low[longest] + box.high[longest]) / 2;
    upper.low[longest] = box.high[longest] + 1;
    quant_update_box(histogram, box);
    quant_update_box(histogram, upper);
    return upper;
}

// The first half of the splits goes to the fullest boxes, the second to the largest.
std::vector<vqQuantBox> cut_boxes(const Histogram& histogram, size_t wanted) {
    std::vector<vqQuantBox> boxes{{{0, 0, 0}, LAST_CELL}};
    quant_update_box(histogram, boxes[0]);
    while (boxes.size() < wanted) {
        const bool by_cells = 2 * boxes.size() <= wanted;
        const auto claim = [=](const vqQuantBox& box) {
            return by_cells && box.volume > 0 ? box.used_cells : box.volume;
        };
        vqQuantBox& picked = *std::max_element(
            boxes.begin(), boxes.end(), [&](auto& a, auto& b) { return claim(a) < claim(b); });
        if (picked.volume == 0)
            break;
        boxes.push_back(split_box(histogram, picked));
    }
    return boxes;
}

// White for an empty box.
Triple mean_colour(const Histogram& histogram, const vqQuantBox& box) {
    int64_t total = 0, sums[3] = {};
    for_each_used_cell(histogram, box, [&](Triple cell, int64_t count) {
        total += count;
        for (const Channel c : CHANNELS)
            sums[c] += centre_of(cell, c) * count;
    });
    Triple mean;
    for (const Channel c : CHANNELS)
        mean[c] = total == 0 ? 255 : (sums[c] + total / 2) / total;
    return mean;
}

// Which pixels the last entry is for: those of the key's colour, or those that a plane hides.
class KeyTest {
public:
    KeyTest(std::optional<uint32_t> key, vqConstAlphaView hidden_at_zero)
        : key_(hidden_at_zero ? std::nullopt : key), hidden_(hidden_at_zero) {}

    bool operator()(vqPoint point, uint32_t colour) const {
        if (hidden_)
            return hidden_.bounds().contains(point) && *hidden_.at(point) == 0;
        return colour == key_;
    }

private:
    std::optional<uint32_t> key_;
    vqConstAlphaView hidden_;
};

Histogram count_colours(vqConstPixelView source, const KeyTest& is_key) {
    Histogram histogram(CELL_COUNT);
    for (int32_t y = 0; y < source.size.height; ++y) {
        for (int32_t x = 0; x < source.size.width; ++x) {
            const uint32_t colour = source.rgb({x, y});
            uint16_t& count = histogram[index_of(cell_of(triple_of(colour)))];
            count += !is_key({x, y}, colour) && count < UINT16_MAX;
        }
    }
    return histogram;
}

// The entry nearest to the centre of each cell, found when the cell is first met.
class InverseMap {
public:
    explicit InverseMap(const std::vector<Triple>& palette) {
        for (const Triple entry : palette)
            for (const Channel c : CHANNELS)
                weighted_[c].push_back(entry[c] * WEIGHT[c]);
    }

    uint8_t nearest(Triple colour) {
        const Triple cell = cell_of(colour);
        int16_t& entry = entries_[index_of(cell)];
        if (entry == UNKNOWN)
            entry = search(cell);
        return entry;
    }

private:
    static constexpr int16_t UNKNOWN = -1;

    // With the index below the distance in one number, the first of equals wins.
    uint8_t search(Triple cell) const {
        int32_t best = INT32_MAX;
        for (int32_t i = 0; i < std::ssize(weighted_[RED]); ++i) {
            int32_t distance = 0;
            for (const Channel c : CHANNELS) {
                const int32_t difference = weighted_[c][i] - centre_of(cell, c) * WEIGHT[c];
                distance += difference * difference;
            }
            best = std::min(best, distance << 8 | i);
        }
        return best & 0xFF;
    }

    std::vector<int32_t> weighted_[3];
    std::vector<int16_t> entries_ = std::vector<int16_t>(CELL_COUNT, UNKNOWN);
};

// Floyd-Steinberg, every row from left to right. Errors are kept in sixteenths.
class Ditherer {
public:
    explicit Ditherer(int32_t width) : carried_(size_t{2} + width) {}

    Triple adjusted(Triple colour, int32_t x) const {
        for (const Channel c : CHANNELS)
            colour[c] =
                std::clamp(colour[c] + limited((right_[c] + carried_[x + 1][c] + 8) >> 4), 0, 255);
        return colour;
    }

    void spread(Triple wanted, Triple drawn, int32_t x) {
        for (const Channel c : CHANNELS) {
            const int32_t error = wanted[c] - drawn[c];
            carried_[x][c] = below_[c] + 3 * error;
            below_[c] = below_right_[c] + 5 * error;
            below_right_[c] = error;
            right_[c] = 7 * error;
        }
    }

    void skip(int32_t x) { carried_[x] = {}; }

    void end_row() {
        carried_[carried_.size() - 2] = below_;
        right_ = below_ = below_right_ = {};
    }

private:
    // Large errors are damped, or they would smear across flat areas.
    static int32_t limited(int32_t error) {
        const int32_t size = std::abs(error);
        const int32_t damped = size < 16 ? size : std::min(8 + size / 2, 32);
        return error < 0 ? -damped : damped;
    }

    std::vector<Triple> carried_; // from the row above; entry x + 1 belongs to column x
    Triple right_{}, below_{}, below_right_{};
};

// The key's index is the one after the palette's.
std::vector<uint8_t> map_pixels(vqConstPixelView source, const std::vector<Triple>& palette,
                                const KeyTest& is_key, bool dither) {
    std::vector<uint8_t> indexes = mem_alloc(source.size.area());
    auto index = indexes.begin();
    InverseMap map(palette);
    Ditherer ditherer(std::max(source.size.width, 0));
    for (int32_t y = 0; y < source.size.height; ++y) {
        for (int32_t x = 0; x < source.size.width; ++x, ++index) {
            const uint32_t colour = source.rgb({x, y});
            if (is_key({x, y}, colour)) {
                *index = palette.size();
                ditherer.skip(x);
            } else if (dither) {
                const Triple wanted = ditherer.adjusted(triple_of(colour), x);
                *index = map.nearest(wanted);
                ditherer.spread(wanted, palette[*index], x);
            } else {
                *index = map.nearest(triple_of(colour));
            }
        }
        ditherer.end_row();
    }
    return indexes;
}

} // namespace

vqQuantized pix_quantize_colors(vqConstPixelView source, const vqQuantizeOptions& options) {
    const std::optional<uint32_t> key =
        options.key ? std::optional(*options.key & RGB_BITS) : std::nullopt;
    const KeyTest is_key(key, options.hidden_at_zero);
    const bool extra_entry = key || options.reserve || options.hidden_at_zero;
    const Histogram histogram = count_colours(source, is_key);

    std::vector<Triple> palette;
    for (const vqQuantBox& box :
         cut_boxes(histogram, std::clamp(options.colours, 1, extra_entry ? 255 : 256)))
        palette.push_back(mean_colour(histogram, box));

    vqQuantized result{map_pixels(source, palette, is_key, options.dither)};
    for (const Triple entry : palette)
        result.palette.push_back(colour_of(entry));
    if (extra_entry)
        result.palette.push_back(key.value_or(0));
    return result;
}
