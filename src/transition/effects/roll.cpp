// ROLL and WALLPAPER: the image unrolls like paper. Behind the roll it lies flat; on the roll, the
// lines that are still to come are seen as on a cylinder.
#include <cmath>
#include <numbers>

#include "kernels/effects.h"
#include "transition/effects/families.h"

namespace {

constexpr int32_t MIN_ROLL_SIZE = 20;

// For each line of the roll but the first, how far ahead of the roll its source lies.
std::vector<int32_t> curl_table(int32_t size) {
    const double radius = size * 0.5;
    const double angle_a_line = 2 * std::numbers::pi / size * 0.5;
    std::vector<int32_t> curl(size);
    for (int32_t line = 1; line < size; ++line)
        curl[line] = to_int32(std::acos(line / radius - 1) / angle_a_line);
    return curl;
}

class Roll : public vqEffect {
public:
    // way_ must be declared before curl_, whose length comes from the extent. A roll has at least
    // 20 lines, even on an image that is shorter than that.
    Roll(vqCanvas& canvas, int32_t speed, Axis axis, int32_t size_divisor)
        : vqEffect(canvas), way_{canvas.size(), axis},
          step_(vqSpeedTable{2, 5, 1}.pick(speed, std::clamp(speed / 5, 1, 8))),
          curl_(curl_table(std::max(way_.extent() / size_divisor, MIN_ROLL_SIZE))),
          roll_(picture_clone(canvas.image())) {
        frame_count_ = tfx_frame_count(way_.extent(), step_);
    }

    bool draw_frame(int32_t number) override {
        if (number >= frame_count_) {
            end();
            return true;
        }
        const vqRolledLines lines = roll(number);
        if (canvas.reverse())
            roll_up(lines);
        else
            unroll(lines, roll_position(number));
        return false;
    }

    // Unlike a forward draw_frame, which only adds to the canvas, this builds the whole frame on
    // an erased one. It then notes where the flat part ends, so that unroll can go on from here.
    void seek(int32_t number) override {
        if (number >= frame_count_)
            return end();
        const vqRolledLines lines = roll(number);
        canvas.erase(canvas.bounds());
        lay_flat(0, lines.count > 0 ? lines.first : reach(number));
        draw_roll(lines);
        note(lines, roll_position(number));
    }

private:
    int32_t reach(int32_t number) const {
        return canvas.reverse() ? way_.extent() - step_ * number : step_ * number;
    }

    // The roll starts one step behind the reach, but not before 0. With an extent of 600 and a
    // step of 5, frame 3 puts it at 10 when unrolling and at 580 when rolling up.
    int32_t roll_position(int32_t number) const { return std::max(reach(number) - step_, 0); }

    // This refills roll_ for the frame, so it has to run before draw_roll. The lines it returns
    // say which band of roll_ to show.
    vqRolledLines roll(int32_t number) {
        return pix_tfx_roll_lines(canvas.image().view(), roll_.view(), way_.axis, curl_,
                                  roll_position(number));
    }

    void lay_flat(int32_t from, int32_t to) {
        canvas.compose(canvas.image(), blit_in_place(way_.band(from, to - from)));
    }

    void draw_roll(vqRolledLines lines) {
        // The flat image goes down first, since it would otherwise cover the roll.
        lay_flat(lines.first, lines.first + lines.count);
        canvas.overlay(roll_, blit_in_place(way_.band(lines.first, lines.count)));
    }

    // The roll has moved on since the last frame, so the lines it has left are laid flat before it
    // is drawn in its new place.
    void unroll(vqRolledLines lines, int32_t position) {
        if (lines.count == 0)
            lay_flat(flat_end_, position + 1);
        else if (had_roll_)
            lay_flat(flat_end_, lines.first);
        draw_roll(lines);
        note(lines, position);
    }

    void roll_up(vqRolledLines lines) {
        if (lines.count == 0)
            return;
        draw_roll(lines);
        // The band is as long as the whole extent, so it takes in everything past the roll
        // wherever that ends.
        canvas.erase(way_.band(lines.first + lines.count, way_.extent()));
    }

    // Only unroll reads these two, which is why roll_up has no need to update them.
    void note(vqRolledLines lines, int32_t position) {
        had_roll_ = lines.count > 0;
        flat_end_ = had_roll_ ? lines.first : position;
    }

    void end() {
        if (canvas.reverse())
            canvas.erase(canvas.bounds());
        else
            lay_flat(0, way_.extent());
    }

    const vqOrientation way_;
    const int32_t step_;
    const std::vector<int32_t> curl_;
    const vqPicture roll_;
    int32_t flat_end_ = 0;
    bool had_roll_ = false;
};

} // namespace

// The ids up to FX_ROLLLEFT get a thin roll, a twelfth of the extent, and those after it a roll of
// half the extent: 50 or 300 lines for 600.
vqEffectResult tfx_make_roll(vqCanvas& canvas, const vqEffectSettings& settings) {
    const bool from_top = settings.id == FX_ROLLTOP || settings.id == FX_WALLPAPERTOP;
    return tfx_make<Roll>(canvas, settings.speed, from_top ? Axis::Y : Axis::X,
                          settings.id <= FX_ROLLLEFT ? 12 : 2);
}
