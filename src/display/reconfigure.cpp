// Giving a display a new setup. The scene changes first, with the window left alone; then the
// window follows, in place if it can.
#include <optional>
#include <tuple>
#include <variant>

#include "display/async_draw.h"
#include "display/geometry.h"
#include "display/options.h"
#include "display/resize.h"
#include "display/scene.h"
#include "display/window/layout.h"

namespace {

// What the window was built from.
struct Before : vqDisplaySetup {
    bool shaped = false;
};

// What the window needs for a new picture: regions and contents for the window that it has, or
// nothing but a refresh once it has been given a window of its own.
struct WindowTaken {};
using WindowChange = std::variant<std::monostate, vqWindowFit, WindowTaken>;

// What a reconfiguration takes from the display before its window follows, given back when the
// window cannot follow, so that the display keeps the setup, the picture's size and the buffers
// that go with the window it has. What is done once the window has changed stays.
class Undo {
public:
    Undo(vqDisplay& display, bool armed)
        : display_(display), setup_(display), borders_(display.window.borders),
          user_position_(display.window.user_position), armed_(armed) {}
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo() { put_back(); }

    std::optional<vqResized> resized;

    void dismiss() { armed_ = false; }

    // Whether the picture and its buffers were given back, which the window is yet to show.
    bool put_back() noexcept {
        if (!std::exchange(armed_, false))
            return false;
        if (resized)
            resized->swap(display_);
        static_cast<vqDisplaySetup&>(display_) = std::move(setup_);
        display_.window.borders = borders_;
        display_.window.user_position = user_position_;
        return resized.has_value();
    }

private:
    vqDisplay& display_;
    vqDisplaySetup setup_;
    vqWindowBorders borders_;
    std::optional<vqPoint> user_position_;
    bool armed_;
};

// A window that its picture shapes is built anew for another picture or another size.
bool reshaped(const vqDisplay& display, const vqBGPic& shown, const Before& before, bool switched) {
    const bool shaped = before.shaped || bgpic_base_set(shown).picture.has_transparency();
    return shaped && (display.size != before.size || switched);
}

void settle_position(vqDisplay& display, const Before& before) {
    if (display.position.x == POSITION_NOT_GIVEN)
        display.position.x =
            display.size.width == before.size.width ? before.position.x : POSITION_CENTER;
    if (display.position.y == POSITION_NOT_GIVEN)
        display.position.y =
            display.size.height == before.size.height ? before.position.y : POSITION_CENTER;
}

// A display that gains or loses its borders where the options left its place alone keeps the
// picture where it is on the screen.
void keep_inner_place(vqDisplay& display, const Before& before) {
    if (display.has(DISPLAY_BORDERLESS) == before.has(DISPLAY_BORDERLESS) ||
        display.position != before.position)
        return;
    const vqPoint inner = display.position + display.window.borders.corner();
    display_border_metrics(display);
    const vqPoint outer = inner - display.window.borders.corner();
    if (display.position == display.window.user_position)
        display.window.user_position = outer;
    display.position = outer;
}

vqDisplayOptions options_as_they_are(const vqDisplay& display) {
    vqDisplayOptions options = {display};
    options.size = bgpic_script_set(*display.bgpic).size;
    return options;
}

// The picture, the buffers that show it and what the window needs for it, a new window of a new
// shape or style included, are made ready first, so that the display and its window keep their
// picture when that fails.
vqError switch_picture(vqDisplay& display, vqBGPic& bgpic, const Before& before,
                       WindowChange& window) {
    display_reset_drawing(display);
    VQ_TRY(bgpic_apply_display_scale(display, bgpic));
    std::optional<vqNewWindow> built;
    if (display.is_open() && (display_needs_new_window(before.flags, display.flags) ||
                              reshaped(display, bgpic, before, &bgpic != display.bgpic))) {
        settle_position(display, before);
        keep_inner_place(display, before);
        built = VQ_TRY(display_build_window(display, bgpic, display.active));
    } else if (display.is_open()) {
        window = display_prepare_fit(display, bgpic);
    }
    bgpic_fill_display_buffers(display, bgpic, true);
    if (built) {
        display_take_window(display, std::move(*built));
        window = WindowTaken{};
    }
    vqBGPic& previous = *std::exchange(display.bgpic, &bgpic);
    if (&display == current_output.display)
        current_output.target = &bgpic;
    display.cursor = text_cursor_home(bgpic_script_set(bgpic).size.width);
    if (display.layer_scaling() && &previous != &bgpic)
        bgpic_reset_bitmaps(display, previous, false);
    bgpic_purge_deleted();
    return VQ_OK;
}

// A coordinate that the options left alone is centred anew.
vqError resize_picture(vqDisplay& display, vqSize size, vqPoint old_position,
                       std::optional<vqResized>& resized) {
    const auto centred = [](int32_t now, int32_t before) {
        return now == before ? POSITION_CENTER : now;
    };
    resized = VQ_TRY(
        display_resize_undoable(display, {.position = {centred(display.position.x, old_position.x),
                                                       centred(display.position.y, old_position.y)},
                                          .size = size,
                                          .smooth = display.smooth_scale(),
                                          .quiet = true}));
    return VQ_OK;
}

// What is refused here has changed nothing yet, so the display keeps its setup. A new picture
// comes with what the window needs for it.
vqError change_scene(vqDisplay& display, vqDisplayOptions options, bool rescale,
                     const Before& before, WindowChange& window,
                     std::optional<vqResized>& resized) {
    const vqSize picture_size = options.size;
    if (options.scaling())
        options.size = options.scale_size;
    vqDisplaySetup& setup = display;
    vqDisplaySetup previous = std::exchange(setup, options);

    vqError refusal = display.has(DISPLAY_LAYER_SCALE) ? layers_enable(display) : VQ_OK;
    if (refusal == VQ_OK && !options.bgpic && picture_size != bgpic_script_set(*display.bgpic).size)
        refusal = resize_picture(display, picture_size, previous.position, resized);
    if (refusal != VQ_OK) {
        setup = std::move(previous);
        return refusal;
    }
    if (options.bgpic) {
        // A switch that fails leaves the display the setup, the scale and the borders of the
        // picture and the window it has.
        const auto scale = std::tuple(display.scale_x, display.scale_y, display.scaled_shape);
        const auto place = std::pair(display.window.borders, display.window.user_position);
        const auto undo = [&] {
            setup = std::move(previous);
            std::tie(display.scale_x, display.scale_y, display.scaled_shape) = scale;
            std::tie(display.window.borders, display.window.user_position) = place;
        };
        try {
            const vqError error = switch_picture(display, *options.bgpic, before, window);
            if (error != VQ_OK)
                undo();
            return error;
        } catch (const std::bad_alloc&) {
            undo();
            throw;
        }
    }
    if (!rescale)
        return VQ_OK;
    // A resize's record holds what the display had before it, which covers all that the new scale
    // changes as well.
    if (!resized)
        resized = vqResized::of(display);
    return display_take_size(display, display.scale_size);
}

vqError rebuild_window(vqDisplay& display, const Before& before, Undo& undo) {
    keep_inner_place(display, before);
    display_take_window(display,
                        VQ_TRY(display_build_window(display, *display.bgpic, display.active)));
    undo.dismiss();
    display_refresh(display);
    return VQ_OK;
}

// What can fail comes before the window changes, and then `undo` is dismissed.
vqError update_window(vqDisplay& display, const Before& before, bool switched, bool refresh,
                      WindowChange window, Undo& undo) {
    if (std::holds_alternative<WindowTaken>(window)) {
        display_refresh(display);
        return VQ_OK;
    }
    if (display_needs_new_window(before.flags, display.flags) ||
        reshaped(display, *display.bgpic, before, switched))
        return rebuild_window(display, before, undo);

    display.position = display_resolve_position(display, display.position, display.size);
    auto* prepared = std::get_if<vqWindowFit>(&window);
    vqWindowFit fit =
        prepared ? std::move(*prepared) : display_prepare_fit(display, *display.bgpic);
    // Nothing after the title can run short of memory.
    if (display.title != before.title)
        display.window.host->set_title(display.title);
    undo.dismiss();
    VQ_TRY(display_apply_fit(display, std::move(fit)));
    if (display.size != before.size || display.position != before.position)
        display_change_window_box(display);
    if (refresh)
        display_refresh(display);
    return VQ_OK;
}

vqError reconfigure(vqDisplay& display, vqDisplayOptions options, bool refresh) {
    const Before before = {display, bgpic_base_set(*display.bgpic).picture.has_transparency()};
    const bool switched = options.bgpic && options.bgpic.get() != display.bgpic;

    // One kind of scaling is undone before the other, or none, takes over.
    const bool unscaled =
        display.scaling() && (!options.scaling() || options.scale_mode() != display.scale_mode());
    if (unscaled) {
        VQ_TRY(display_take_size(display, bgpic_script_set(*display.bgpic).size));
        display.scaled_shape = {};
    }
    if (options.scale_mode() == vqScaleMode::None)
        options.scale_size = {};
    const bool rescale = options.scaling() && (unscaled || options.scale_size != before.scale_size);

    // A window that cannot follow a new size, scale or style gives the display back what it had. A
    // new picture makes ready what its window needs before the display takes it; a scaling undone
    // is not given back.
    Undo undo(display, !unscaled && !options.bgpic);
    WindowChange window;
    const vqError error =
        change_scene(display, std::move(options), rescale, before, window, undo.resized);
    if (error != VQ_OK && !unscaled)
        return error;
    settle_position(display, before);
    if (!display.is_open()) {
        undo.dismiss();
        return error;
    }
    try {
        if (const vqError failed =
                update_window(display, before, switched, refresh, std::move(window), undo);
            failed != VQ_OK) {
            if (undo.put_back())
                display_refresh(display);
            return failed;
        }
    } catch (const std::bad_alloc&) { // the window shows the scene that the display has
        undo.put_back();
        if (refresh)
            display_refresh(display);
        throw;
    }
    undo.dismiss();
    return error;
}

} // namespace

vqError display_reconfigure(vqState* L, int table, vqDisplay& display) {
    vqDisplayOptions options = options_as_they_are(display);
    VQ_TRY(display_parse_options(L, table, &display, options));
    VQ_TRY(display_recheck_bgpic(options, &display));
    return reconfigure(display, std::move(options), true);
}

vqError display_switch_bgpic(vqDisplay& display, vqBGPic& bgpic, vqPoint position, bool refresh) {
    vqDisplayOptions options = options_as_they_are(display);
    VQ_TRY(display_choose_bgpic(bgpic, &display, options));
    if (position.x != KEEPPOSITION)
        options.position.x = position.x;
    if (position.y != KEEPPOSITION)
        options.position.y = position.y;
    return reconfigure(display, std::move(options), refresh);
}
