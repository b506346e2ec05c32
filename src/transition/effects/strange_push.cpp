// STRANGEPUSH: the image's odd rows slide in from one edge and its even rows from the other.
#include "transition/effects/families.h"

namespace {

// The image with every second row transparent, from `first_gap` on.
vqPicture interlaced(const vqPicture& image, int32_t first_gap) {
    const auto [width, height] = image.size();
    vqPicture rows{image.bitmap};
    if (image.alpha)
        rows.alpha = std::make_shared<vqAlpha>(*image.alpha);
    else if (image.mask)
        rows.mask = std::make_shared<vqMask>(*image.mask);
    else
        rows.mask = gfx_mask_new(image.size(), true);

    for (int32_t y = first_gap; y < height; y += 2) {
        if (rows.alpha)
            pix_plane_fill(*rows.alpha, {0, y, width, 1}, 0);
        else
            pix_mask_fill(*rows.mask, {0, y, width, 1}, MASKINVISIBLE);
    }
    return rows;
}

class StrangePush final : public vqEffect {
public:
    StrangePush(vqCanvas& canvas, Axis axis, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis} {
        step_ = std::min(tfx_step_size(speed, way_.extent(), {60, 120, 30}), way_.extent());
        // With an even step, rows that move up or down keep to their own set of lines.
        step_ += step_ % 2;
        frame_count_ = tfx_frame_count(way_.extent(), step_);
        if (!canvas.layer_mode()) {
            odd_rows_ = interlaced(canvas.image(), 0);
            even_rows_ = interlaced(canvas.image(), 1);
        }
    }

    bool draw_frame(int32_t number) override {
        const int32_t extent = way_.extent();
        const int32_t moved = tfx_position(step_, number, extent);
        const int32_t length = canvas.takes_away() ? extent - moved : moved;
        if (canvas.layer_mode()) {
            draw_rows(length);
        } else {
            if (canvas.image().has_transparency())
                canvas.erase(canvas.bounds());
            canvas.overlay(odd_rows_, way_.moved_band(extent - length, 0, length));
            canvas.overlay(even_rows_, way_.moved_band(0, extent - length, length));
        }
        return number >= frame_count_;
    }

    void seek(int32_t number) override { draw_frame(number); }

private:
    // A layer's picture takes each row from the one set that shows there, so that the image's own
    // transparency is kept as it is, and nothing of earlier frames shows through it.
    void draw_rows(int32_t length) {
        canvas.erase(canvas.bounds());
        const auto [width, height] = canvas.size();
        const vqPicture& image = canvas.image();
        for (int32_t row = 0; row < height; ++row) {
            const bool odd = row % 2 != 0;
            if (way_.axis == Axis::X) {
                canvas.draw(image, {{odd ? width - length : 0, row},
                                    {odd ? 0 : width - length, row},
                                    {length, 1}});
            } else if (odd ? row >= height - length : row < length) {
                const int32_t shift = odd ? length - height : height - length;
                canvas.draw(image, {{0, row}, {0, row + shift}, {width, 1}});
            }
        }
    }

    vqOrientation way_;
    int32_t step_;
    vqPicture odd_rows_; // direct mode only
    vqPicture even_rows_;
};

} // namespace

vqEffectResult tfx_make_strange_push(vqCanvas& canvas, const vqEffectSettings& settings) {
    const Axis axis = settings.id == FX_HSTRANGEPUSH ? Axis::X : Axis::Y;
    return tfx_make<StrangePush>(canvas, axis, settings.speed);
}
