/*
 * Builds, fits and swaps the window of a display. Opening runs in two stages: display_build_window
 * works from a const display and can fail, then display_take_window moves the finished window in
 * and marks the display open. Changes to a window that stays follow the same pattern, with
 * display_prepare_fit computing regions, shape and contents and display_apply_fit handing them to
 * the host. The borders stored in display.window feed the later position and size checks, so they
 * have to match the style flags.
 */
#include "display/window/window.h"

#include "base/text.h"
#include "display/geometry.h"
#include "display/graphics/pointers.h"
#include "display/scene.h"
#include "display/screen.h"
#include "display/window/icon.h"
#include "display/window/layout.h"
#include "display/window/outline.h"

namespace {

constexpr int32_t DEFAULT_DRAG_HEIGHT = 15;
constexpr int32_t DEFAULT_SIZE_HANDLE = 10;

// Two of the flags are negative, so a display with no flags set is movable and closable. The same
// style decides whether a spare window can be reused.
vqWindowStyle style_of(const vqDisplay& display) {
    return {.borderless = display.has(DISPLAY_BORDERLESS),
            .sizeable = display.has(DISPLAY_SIZEABLE),
            .movable = !display.has(DISPLAY_FIXED),
            .closable = !display.has(DISPLAY_NO_CLOSE)};
}

// A mask shapes the window. An alpha plane cannot, and leaves it whole.
std::optional<std::vector<vqRect>> visible_part(const vqDisplay& display, const vqBGPic& shown) {
    // A scaled shape with transparency goes before the picture's own planes, since it is the one
    // that matches the scaled window.
    const vqPicture& planes = display.scaled_shape.has_transparency()
                                  ? display.scaled_shape
                                  : bgpic_current_set(shown).picture;
    if (planes.mask && !planes.alpha)
        return outline_of_mask(std::as_const(*planes.mask));
    return std::nullopt;
}

// What the display's window has to stay in front of: the backdrop, or else the own screen.
const vqHostWindow* window_behind(const vqDisplay& display) {
    // A backdrop skips the search, so it is held above the own screen's window and not above
    // another backdrop.
    for (const vqDisplay& other : display_list().all())
        if (!display.backdrop && other.backdrop && other.is_open())
            return other.window.host.get();
    return display_screen_window();
}

// A picture can be larger than the screen; its window cannot.
void place(vqHostWindow& host, vqPoint position, vqSize size) {
    // Each side is limited on its own: 2500x800 on a 1920x1080 screen gives a window of 1920x800.
    const vqSize screen = display_screen_size();
    host.resize({std::min(size.width, screen.width), std::min(size.height, screen.height)});
    host.move(position);
}

// The borders are a parameter because a window that is being built has borders the display does
// not hold yet.
vqError check_fit(const vqDisplay& display, const vqWindowBorders& borders, vqPoint position,
                  vqSize size) {
    // Where the user dragged the window, it may hang off the screen, so only its size counts
    // there. With an outer size of 608x430 on an 800x600 screen, x = 300 ends at 908 and fails,
    // but if the user put it there it is measured from 0,0 and passes.
    const vqPoint corner = position == display.window.user_position ? vqPoint{} : position;
    const vqRect outer = rect_at(corner, borders.around(size));
    const vqSize screen = display_screen_size();
    if (outer.right() <= screen.width && outer.bottom() <= screen.height)
        return VQ_OK;
    return error_with_text(ERR_CHANGE_DISPLAY_SIZE, text_format("%dx%d", size.width, size.height));
}

} // namespace

void display_border_metrics(vqDisplay& display) {
    display.window.borders = host_window_borders(style_of(display));
}

// Resolves with the borders added to the size, so that the outer window is placed and not just its
// inner area.
vqPoint display_resolve_position(const vqDisplay& display, vqPoint position, vqSize size) {
    return gfx_resolve_position_in(display_screen_size(), position,
                                   display.window.borders.around(size));
}

vqError display_check_fit(const vqDisplay& display, vqPoint position, vqSize size) {
    return check_fit(display, display.window.borders, position, size);
}

bool display_needs_new_window(uint32_t old_flags, uint32_t new_flags) {
    // The flags that take a new window to change. XOR leaves the bits that differ, so a change of
    // DISPLAY_HIDE_POINTER alone gives false.
    constexpr uint32_t BUILT_IN = DISPLAY_BORDERLESS | DISPLAY_SIZEABLE | DISPLAY_FIXED |
                                  DISPLAY_NO_HIDE | DISPLAY_USE_QUARTZ | DISPLAY_NO_CLOSE;
    return ((old_flags ^ new_flags) & BUILT_IN) != 0;
}

vqWindowFit display_prepare_fit(const vqDisplay& display, const vqBGPic& shown) {
    const vqSize size = display.size;
    const auto outline = [&](const std::vector<vqRect>& regions, vqRect fallback) {
        return outline_of_regions(regions, fallback, size, display.scale_x, display.scale_y);
    };
    // Without regions from the script, the top 15 rows drag the window and the lower right 10x10
    // pixels size it: {630, 470, 10, 10} in a window of 640x480.
    vqWindowFit fit = {
        .drag_regions = outline(display.drag_regions, {0, 0, size.width, DEFAULT_DRAG_HEIGHT}),
        .size_regions = outline(display.size_regions, {size.width - DEFAULT_SIZE_HANDLE,
                                                       size.height - DEFAULT_SIZE_HANDLE,
                                                       DEFAULT_SIZE_HANDLE, DEFAULT_SIZE_HANDLE}),
        .visible = visible_part(display, shown)};
    // Contents of the right size are left out of the fit, so applying it keeps their pixels; new
    // contents start black.
    if (display.window.contents.size() != size)
        fit.contents.emplace().reset(size);
    return fit;
}

// Needs an open display, as the host is used unchecked. When the shape is refused, the new
// contents and regions are already in place.
vqError display_apply_fit(vqDisplay& display, vqWindowFit fit) {
    vqHostWindow& host = *display.window.host;
    if (fit.contents)
        display.window.contents = std::move(*fit.contents);
    host.set_regions(std::move(fit.drag_regions), std::move(fit.size_regions));
    return host.set_shape(fit.visible) ? VQ_OK : ERR_OPEN_WINDOW;
}

vqError display_fit_contents(vqDisplay& display) {
    return display_apply_fit(display, display_prepare_fit(display, *display.bgpic));
}

void display_change_window_box(vqDisplay& display) {
    place(*display.window.host, display.position, display.size);
}

// The spare is used up whatever the outcome: one of another style, or any spare after a failure,
// is destroyed with this call's locals.
vqResult<vqNewWindow> display_build_window(const vqDisplay& display, const vqBGPic& shown,
                                           bool activate, std::unique_ptr<vqHostWindow> spare) {
    vqNewWindow built = {.borders = host_window_borders(style_of(display)), .activate = activate};
    // Uses the new window's borders, because those in display.window may still belong to the old
    // style.
    built.position = gfx_resolve_position_in(display_screen_size(), display.position,
                                             built.borders.around(display.size));
    VQ_TRY(check_fit(display, built.borders, built.position, display.size));

    const bool reuse = spare && spare->style() == style_of(display);
    built.host = reuse ? std::move(spare)
                       : host_window_create(display.title, rect_at(built.position, display.size),
                                            style_of(display));
    if (!built.host)
        return ERR_OPEN_WINDOW;
    vqHostWindow& host = *built.host;
    // A reused window may still carry an earlier title and drop setting, so these are set for both
    // kinds.
    host.set_title(display.title);
    host.set_icon(display_builtin_icon());
    host.take_drops(static_cast<bool>(display.handler(vqDisplayEvent::DropFile)));
    host.keep_above(window_behind(display));
    vqWindowFit fit = display_prepare_fit(display, shown);
    // The fit compares with the display's present contents and may bring none. The new window
    // needs a bitmap of its own either way.
    if (fit.contents)
        built.contents = std::move(*fit.contents);
    else
        built.contents.reset(display.size);
    host.set_regions(std::move(fit.drag_regions), std::move(fit.size_regions));
    if (!host.set_shape(fit.visible))
        return ERR_OPEN_WINDOW;
    built.reused = reuse;
    return built;
}

void display_take_window(vqDisplay& display, vqNewWindow built) {
    // The queue can run short of memory, so it comes before anything changes.
    if (built.activate)
        event_queue_put({vqEventType::Activated, &display});
    built.host->show(built.activate);
    // A new window was created at its place; a reused one still has its former position and size.
    if (built.reused)
        place(*built.host, built.position, display.size);
    display.window.borders = built.borders;
    display.position = built.position;
    // This destroys the old host, if any, and only after the new window has been shown.
    display.window.host = std::move(built.host);
    display.window.contents = std::move(built.contents);
    display.input.release_all();
    display.state = vqDisplayState::Open;
    display.active = built.activate;
    display.window.last_frame_time = host_now();
    pointer_apply(display, display.pointer_hidden ||
                               (display.has(DISPLAY_HIDE_POINTER) && display_on_own_screen()));
}

// An error in building returns before display_take_window, so nothing has been touched by then.
// The refresh follows because the new contents are black.
vqError display_open(vqDisplay& display, bool activate, std::unique_ptr<vqHostWindow> spare) {
    display_take_window(
        display, VQ_TRY(display_build_window(display, *display.bgpic, activate, std::move(spare))));
    display_refresh(display);
    return VQ_OK;
}

void display_close(vqDisplay& display) {
    display.window.host.reset();
    display.window.contents.reset({});
    display.state = vqDisplayState::Closed;
    display.active = false;
    display.input.release_all();
}

void display_update_drops(vqDisplay& display) {
    if (display.window.host)
        display.window.host->take_drops(
            static_cast<bool>(display.handler(vqDisplayEvent::DropFile)));
}

// Both are set to the same point, which is how check_fit later recognises a place the user chose.
void display_note_moved(vqDisplay& display, vqPoint position) {
    display.window.user_position = display.position = position;
}

void display_activate_window(vqDisplay& display) {
    if (display.is_open())
        display.window.host->activate();
}

vqDisplay* display_of_window(vqWindowId window) {
    // Closed displays stay in the list without a host, hence the test before the id is read.
    for (vqDisplay& display : display_list().all())
        if (display.window.host && display.window.host->id() == window)
            return &display;
    return nullptr;
}
