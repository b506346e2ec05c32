// BLINDS: the image is cut into slats, which all fill at once from their top or left.
#include "transition/effects/families.h"

namespace {

constexpr int32_t NARROWEST_SLAT = 8;
constexpr int32_t COLUMN_BAND = 128;

class Blinds final : public vqEffect {
public:
    Blinds(vqCanvas& canvas, Axis axis, int32_t slat, int32_t speed)
        : vqEffect(canvas), way_{canvas.size(), axis}, slat_(slat),
          step_(std::min(tfx_step_size(speed, slat, {8, 3, 20}), slat / 2)) {
        frame_count_ = tfx_frame_count(slat_, step_);
    }

    bool draw_frame(int32_t number) override {
        const int32_t filled = tfx_position(step_, number, slat_);
        // A strip of a few columns down the whole height touches a page or so in every row; in
        // bands of rows all the slats share the pages of one band.
        const int32_t rows = way_.axis == Axis::X ? COLUMN_BAND : way_.breadth();
        for (int32_t across = 0; across < way_.breadth(); across += rows)
            for (int32_t start = 0; start < way_.extent(); start += slat_)
                canvas.reveal(way_.rect(start + filled - step_, across, step_,
                                        std::min(rows, way_.breadth() - across)));
        return number >= frame_count_;
    }

private:
    vqOrientation way_;
    int32_t slat_;
    int32_t step_;
};

} // namespace

vqEffectResult tfx_make_blinds(vqCanvas& canvas, const vqEffectSettings& settings) {
    const bool rows = settings.id < FX_VBLINDS8;
    const int32_t slat = NARROWEST_SLAT << (settings.id - (rows ? FX_HBLINDS8 : FX_VBLINDS8));
    return tfx_make<Blinds>(canvas, rows ? Axis::Y : Axis::X, slat, settings.speed);
}
