// PUZZLE: square tiles arrive one by one, in a random order.
#include <numeric>
#include <vector>

#include "base/random.h"
#include "transition/effects/families.h"
#include "transition/effects/puzzle.h"

namespace {

constexpr int32_t SMALLEST_TILE = 5;

class Puzzle final : public vqEffect {
public:
    Puzzle(vqCanvas& canvas, int32_t speed) : vqEffect(canvas) {
        const auto [width, height] = canvas.size();
        // The lower limit also keeps the divisions below from dividing by zero.
        side_ = std::max(tfx_step_size(speed, width, {20, 10, 30}), SMALLEST_TILE);
        // The extra column and row cover the remainder of the division. At a width of 640 and a
        // side of 20 there are 33 columns, the last of which lies just past the edge.
        columns_ = width / side_ + 1;
        frame_count_ = columns_ * (height / side_ + 1);
        order_ = tfx_shuffle_tiles(frame_count_);
    }

    bool draw_frame(int32_t number) override {
        const int32_t tile = order_[std::min(number, frame_count_) - 1];
        canvas.reveal({tile % columns_ * side_, tile / columns_ * side_, side_, side_});
        return number >= frame_count_;
    }

private:
    int32_t side_;
    int32_t columns_;
    std::vector<int32_t> order_;
};

} // namespace

// With a count of 4, say the random tile is 3 three times: it yields 3, then 2, then 1. If 2 is
// drawn next, its chain ends at 0 and the lowest free tile, 4, is taken.
std::vector<int32_t> tfx_shuffle_tiles(int32_t count) {
    // Tiles count from 1 here. A free one points at itself, a taken one further down; 0 is the end.
    std::vector<int32_t> below(count + 1);
    std::iota(below.begin(), below.end(), 0);
    int32_t lowest_free = 1;

    std::vector<int32_t> order(count);
    for (int32_t& entry : order) {
        int32_t tile = to_int32(crt_rand() * count) + 1;
        while (below[tile] != tile) {
            // Halving the chain on the way keeps later searches short.
            below[tile] = below[below[tile]];
            tile = below[tile];
        }
        if (tile == 0) {
            // Taken tiles never become free again, so this search only moves up. It stops within
            // the table because a tile is still free while an entry remains to be filled.
            while (below[lowest_free] != lowest_free)
                ++lowest_free;
            tile = lowest_free;
        }
        below[tile] = tile - 1;
        entry = tile - 1;
    }
    return order;
}

vqEffectResult tfx_make_puzzle(vqCanvas& canvas, const vqEffectSettings& settings) {
    return tfx_make<Puzzle>(canvas, settings.speed);
}
