/*
 * Draws single steps of picture transitions: enlarged blocks, a dissolve driven by thresholds, and
 * lines rolled from one place to another. The block and roll effects take their working area from
 * common_size, which is empty for pictures that do not match, so their loops then do nothing.
 * Visibility passes through opacity_at, which turns a mask bit or an alpha byte into one opacity.
 * Invisible source pixels are not copied, but a plane that source and target both have still
 * records them as hidden.
 */
#include "kernels/effects.h"

#include <algorithm>
#include <vector>

#include "kernels/blit.h"
#include "kernels/detail/mask_bits.h"
#include "kernels/detail/pixel_types.h"

namespace {

// All zero unless both have pixels, of one format.
vqSize common_size(const vqConstPictureView& source, const vqPictureView& target) {
    if (!source.pixels || !target.pixels || source.pixels.format != target.pixels.format)
        return {};
    return rect_intersect(source.bounds(), target.bounds()).size();
}

// 0 where the picture is invisible; otherwise its alpha, if it has any.
uint8_t opacity_at(const vqConstPictureView& picture, vqPoint at) {
    if (picture.mask)
        return picture.mask.bit(at) ? 255 : 0;
    return picture.alpha ? *picture.alpha.at(at) : 255;
}

// One row of a row of blocks. Its views have a pitch of 0, and so show it as often as it is asked
// for.
class BlockRow {
public:
    // Four bytes a pixel is room for the widest format. The cast comes before the product, so a
    // large width cannot overflow an int.
    BlockRow(vqSize size, vqPixelFormat format)
        : size_(size), format_(format), pixels_(size_t{4} * size.width), opacity_(size.width),
          mask_(pix_mask_pitch(size.width)) {}

    // Each block takes the colour and opacity of its first column in row y. A width of 10 with
    // blocks of 4 samples columns 0, 4 and 8, and fills 4, 4 and 2 pixels. The counters have 64
    // bits so that adding a huge block size cannot wrap.
    void sample(const vqConstPictureView& source, int32_t y, int64_t block_size) {
        with_pixel_type(format_, [&](auto pixel) {
            for (int64_t x = 0; x < size_.width; x += block_size) {
                const int64_t width = std::min(block_size, size_.width - x);
                const uint32_t value = pixel.load(source.pixels.row(y), x);
                change_row(pixel, &pixels_[x * pixel.BYTES], width,
                           [=](uint32_t, ptrdiff_t) { return value; });
                std::fill_n(&opacity_[x], width, opacity_at(source, {static_cast<int32_t>(x), y}));
            }
        });
        for_each_group(size_.width, [&](int32_t x, int count) {
            write_group(mask_.data(), x, count,
                        make_group(count, [&](ptrdiff_t i) { return opacity_[x + i] != 0; }));
        });
    }

    // Repeats the sampled row downwards. The height may run past the picture, as the kernels cut
    // it: with 10 rows and blocks of 4, the last call asks for rows 8 to 11 and gets 8 and 9.
    // Hidden blocks leave the target's pixels alone, but are still written to its mask or alpha.
    void draw(const vqPictureView& target, int32_t y, int32_t height) const {
        const vqBlitArea area{{0, y}, {0, y}, {size_.width, height}};
        const vqConstMaskView mask{mask_.data(), size_, 0};
        pix_blit_mask({pixels_.data(), size_, 0, format_}, mask, target.pixels, area);
        if (target.mask)
            pix_combine_masks(mask, target.mask, area, MASKVANILLACOPY);
        else
            pix_combine_planes({opacity_.data(), size_, 0}, target.alpha, area, vqPlaneMode::Copy);
    }

private:
    vqSize size_;
    vqPixelFormat format_;
    std::vector<uint8_t> pixels_, opacity_, mask_;
};

// Line numbers, which are columns for Axis::X and rows otherwise.
struct LineMove {
    int32_t from, to;
};

template <typename Pixel>
void copy_visible(Pixel pixel, const vqConstPictureView& source, vqPoint from,
                  const vqPictureView& target, vqPoint to) {
    const uint8_t opacity = opacity_at(source, from);
    if (opacity != 0)
        pixel.store(target.pixels.row(to.y), to.x, pixel.load(source.pixels.row(from.y), from.x));
    // Opacity goes from mask to mask or from alpha to alpha. If the source has only a mask and the
    // target only an alpha plane, just the pixel is copied.
    if (source.mask && target.mask)
        target.mask.set_bit(to, opacity != 0);
    else if (source.alpha && target.alpha)
        *target.alpha.at(to) = opacity;
}

// Either way memory is walked row by row.
template <typename Pixel>
void move_lines(Pixel pixel, vqConstPictureView source, vqPictureView target, vqSize size,
                Axis axis, std::span<const LineMove> moves) {
    if (axis == Axis::X) {
        for (int32_t y = 0; y < size.height; ++y)
            for (const LineMove move : moves)
                copy_visible(pixel, source, {move.from, y}, target, {move.to, y});
    } else {
        for (const LineMove move : moves)
            for (int32_t x = 0; x < size.width; ++x)
                copy_visible(pixel, source, {x, move.from}, target, {x, move.to});
    }
}

} // namespace

void pix_tfx_pixelzoom(const vqConstPictureView& source, const vqPictureView& target,
                       int32_t block_size) {
    const vqSize size = common_size(source, target);
    // A step of 0 or less would keep the loops from ever ending.
    block_size = std::max(block_size, 1);
    BlockRow blocks(size, target.pixels.format);
    for (int64_t y = 0; y < size.height; y += block_size) {
        // Row y is read before any draw reaches it, since earlier blocks end above it. The source
        // may therefore be the target itself.
        blocks.sample(source, y, block_size);
        blocks.draw(target, y, block_size);
    }
}

void pix_tfx_dissolve(vqConstMaskView source, vqMaskView target, vqConstAlphaView thresholds,
                      int32_t step, bool hide) {
    const vqSize size =
        rect_intersect(vqConstPictureView{{}, source, thresholds}.bounds(), target.bounds()).size();
    vectorised([&] {
        for_each_group(size, [&](vqPoint at, int count) {
            const uint8_t* first = thresholds.at(at);
            // A pixel is due once the step exceeds its threshold: threshold 100 is reached at step
            // 101. Step 0 makes none due and step 256 all of them.
            const uint32_t due = make_group(count, [=](ptrdiff_t i) { return first[i] < step; });
            // Every step starts from the source and not from the last result, so steps can come in
            // any order. Inverting `due` also sets bits beyond `count`, which the visible group
            // clears again.
            write_group(target.row(at.y), at.x, count,
                        visible_group(source, at, count) & (hide ? ~due : due));
        });
    });
}

void pix_tfx_dissolve(vqConstAlphaView source, vqAlphaView target, vqConstAlphaView thresholds,
                      int32_t step, bool hide) {
    target = target.sub(rect_intersect(source.bounds(), thresholds.bounds()));
    vectorised([&] {
        for (int32_t y = 0; y < target.size.height; ++y) {
            const uint8_t* shown = source.row(y);
            const uint8_t* threshold = thresholds.row(y);
            change_row(vqPlanePixel(), target.row(y), target.size.width, [=](uint8_t, ptrdiff_t x) {
                const uint8_t alpha = shown[x];
                // When showing, a due pixel gets its alpha; when hiding, it loses it. There is
                // nothing in between.
                return (threshold[x] < step) != hide ? alpha : 0;
            });
        }
    });
}

vqRolledLines pix_tfx_roll_lines(const vqConstPictureView& source, const vqPictureView& target,
                                 Axis axis, std::span<const int32_t> offsets, int32_t position) {
    const vqSize size = common_size(source, target);
    const int32_t extent = axis == Axis::X ? size.width : size.height;
    std::vector<LineMove> moves;
    for (int64_t i = 1; i < std::ssize(offsets); ++i) {
        // Sums are made in 64 bits and clamped, so an extreme position fails the range test below
        // instead of wrapping into the picture.
        const int32_t from = saturate_to_int32(int64_t{position} + offsets[i]);
        const int32_t to = saturate_to_int32(position - std::ssize(offsets) + i);
        if (from >= 0 && from < extent && to >= 0 && to < extent)
            moves.push_back({from, to});
    }
    // This also catches pictures that do not match, whose extent is 0, and it makes sure that
    // front() below has an element.
    if (moves.empty())
        return {};
    with_pixel_type(target.pixels.format,
                    [&](auto pixel) { move_lines(pixel, source, target, size, axis, moves); });
    return {static_cast<int32_t>(moves.size()), moves.front().to};
}
