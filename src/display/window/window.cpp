#include "display/window/window.h"

#include "base/scope.h"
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

vqWindowStyle style_of(const vqDisplay& display) {
    return {.borderless = display.has(DISPLAY_BORDERLESS),
            .sizeable = display.has(DISPLAY_SIZEABLE),
            .movable = !display.has(DISPLAY_FIXED),
            .closable = !display.has(DISPLAY_NO_CLOSE)};
}

// A mask shapes the window. An alpha plane cannot, and leaves it whole.
std::optional<std::vector<vqRect>> visible_part(const vqDisplay& display, const vqBGPic& shown) {
    const vqPicture& planes = display.scaled_shape.has_transparency()
                                  ? display.scaled_shape
                                  : bgpic_current_set(shown).picture;
    if (planes.mask && !planes.alpha)
        return outline_of_mask(std::as_const(*planes.mask));
    return std::nullopt;
}

// What the display's window has to stay in front of: the backdrop, or else the own screen.
const vqHostWindow* window_behind(const vqDisplay& display) {
    for (const vqDisplay& other : display_list().all())
        if (!display.backdrop && other.backdrop && other.is_open())
            return other.window.host.get();
    return display_screen_window();
}

vqError make_window(vqDisplay& display, bool activate, std::unique_ptr<vqHostWindow> spare) {
    std::unique_ptr<vqHostWindow>& host = display.window.host;
    const bool reuse = spare && spare->style() == style_of(display);
    host = reuse ? std::move(spare)
                 : host_window_create(display.title, rect_at(display.position, display.size),
                                      style_of(display));
    if (!host)
        return ERR_OPEN_WINDOW;
    host->set_title(display.title);
    host->set_icon(display_builtin_icon());
    display_update_drops(display);
    host->keep_above(window_behind(display));
    VQ_TRY(display_fit_contents(display));
    host->show(activate);
    if (reuse)
        display_change_window_box(display);
    return VQ_OK;
}

} // namespace

void display_border_metrics(vqDisplay& display) {
    display.window.borders = host_window_borders(style_of(display));
}

vqPoint display_resolve_position(const vqDisplay& display, vqPoint position, vqSize size) {
    return gfx_resolve_position_in(display_screen_size(), position,
                                   display.window.borders.around(size));
}

vqError display_check_fit(const vqDisplay& display, vqPoint position, vqSize size) {
    const vqPoint corner = position == display.window.user_position ? vqPoint{} : position;
    const vqRect outer = rect_at(corner, display.window.borders.around(size));
    const vqSize screen = display_screen_size();
    if (outer.right() <= screen.width && outer.bottom() <= screen.height)
        return VQ_OK;
    return error_with_text(ERR_CHANGE_DISPLAY_SIZE, text_format("%dx%d", size.width, size.height));
}

bool display_needs_new_window(uint32_t old_flags, uint32_t new_flags) {
    constexpr uint32_t BUILT_IN = DISPLAY_BORDERLESS | DISPLAY_SIZEABLE | DISPLAY_FIXED |
                                  DISPLAY_NO_HIDE | DISPLAY_USE_QUARTZ | DISPLAY_NO_CLOSE;
    return ((old_flags ^ new_flags) & BUILT_IN) != 0;
}

vqWindowFit display_prepare_fit(const vqDisplay& display, const vqBGPic& shown) {
    const vqSize size = display.size;
    const auto outline = [&](const std::vector<vqRect>& regions, vqRect fallback) {
        return outline_of_regions(regions, fallback, size, display.scale_x, display.scale_y);
    };
    vqWindowFit fit = {
        .drag_regions = outline(display.drag_regions, {0, 0, size.width, DEFAULT_DRAG_HEIGHT}),
        .size_regions = outline(display.size_regions, {size.width - DEFAULT_SIZE_HANDLE,
                                                       size.height - DEFAULT_SIZE_HANDLE,
                                                       DEFAULT_SIZE_HANDLE, DEFAULT_SIZE_HANDLE}),
        .visible = visible_part(display, shown)};
    if (display.window.contents.size() != size)
        fit.contents.emplace().reset(size);
    return fit;
}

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
    // A picture can be larger than the screen; its window cannot.
    const vqSize screen = display_screen_size();
    display.window.host->resize(
        {std::min(display.size.width, screen.width), std::min(display.size.height, screen.height)});
    display.window.host->move(display.position);
}

vqError display_open(vqDisplay& display, bool activate, std::unique_ptr<vqHostWindow> spare) {
    display_border_metrics(display);
    display.position = display_resolve_position(display, display.position, display.size);
    VQ_TRY(display_check_fit(display, display.position, display.size));

    const vqScopeExit undo([&] {
        if (!display.is_open()) {
            display.window.host.reset();
            display.window.contents.reset({});
        }
    });
    VQ_TRY(make_window(display, activate, std::move(spare)));
    display.state = vqDisplayState::Open;
    display.active = activate;
    display.window.last_frame_time = host_now();
    if (activate)
        event_queue_put({vqEventType::Activated, &display});
    pointer_apply(display, display.pointer_hidden ||
                               (display.has(DISPLAY_HIDE_POINTER) && display_on_own_screen()));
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

void display_note_moved(vqDisplay& display, vqPoint position) {
    display.window.user_position = display.position = position;
}

void display_activate_window(vqDisplay& display) {
    if (display.is_open())
        display.window.host->activate();
}

vqDisplay* display_of_window(vqWindowId window) {
    for (vqDisplay& display : display_list().all())
        if (display.window.host && display.window.host->id() == window)
            return &display;
    return nullptr;
}
