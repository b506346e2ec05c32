#include "host/window/screen.h"

#include <bit>

#include "host/system.h"
#include "host/wait.h"
#include "host/window/sdl_window.h"

namespace {

constexpr int PRIMARY = 0;

// How often a window system is asked for events when it has no descriptor to watch.
constexpr uint32_t POLL_INTERVAL_MS = 10;

struct Video {
    bool headless = false;
    std::optional<vqX11Connection> x11;
    std::optional<vqWatch> watch;
    SDL_TimerID poll_timer = 0;
    std::optional<vqWindowBorders> borders[2]; // by whether the window is sizeable
};

std::unique_ptr<Video> video;

void set_hints() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

// SDL shows its connection only through a window.
std::optional<vqX11Connection> find_x11_connection() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!probe)
        return std::nullopt;
    const std::optional<vqX11Window> window = vqX11Window::of(probe);
    SDL_DestroyWindow(probe);
    if (!window)
        return std::nullopt;
    window->free_colormap();
    return *window;
}

// The descriptor of a lost connection stays readable.
void pump_x11() {
    SDL_PumpEvents();
    if (x11_connection_lost())
        video->watch.reset();
}

uint32_t wake_main_thread(uint32_t interval, void*) {
    host_wake();
    return interval;
}

vqScreenMode screen_mode_of(const SDL_DisplayMode& mode) {
    vqScreenMode result = {.size = {mode.w, mode.h}, .refresh_rate = mode.refresh_rate};
    vqHostPixelFormat& format = result.format;
    int bits = 0;
    uint32_t alpha_mask = 0;
    SDL_PixelFormatEnumToMasks(mode.format, &bits, &format.red_mask, &format.green_mask,
                               &format.blue_mask, &alpha_mask);
    format.bytes_per_pixel = SDL_BYTESPERPIXEL(mode.format);
    result.depth = SDL_ISPIXELFORMAT_INDEXED(mode.format)
                       ? bits
                       : std::popcount(format.red_mask | format.green_mask | format.blue_mask);
    return result;
}

} // namespace

#ifdef __SANITIZE_ADDRESS__
// Where no window system answers, SDL tries the session bus, and the bus library keeps a buffer of
// that attempt until the process ends. The leak checker is told so; any leak of ours still counts.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

bool video_is_headless() { return video->headless; }

bool video_is_x11() { return std::string_view(SDL_GetCurrentVideoDriver()) == "x11"; }

vqPoint video_screen_origin() {
    SDL_Rect bounds = {};
    SDL_GetDisplayBounds(PRIMARY, &bounds);
    return {bounds.x, bounds.y};
}

bool host_video_named() {
    return host_environment("DISPLAY") || host_environment("WAYLAND_DISPLAY") ||
           host_environment("WAYLAND_SOCKET") || host_environment("SDL_VIDEODRIVER");
}

std::vector<std::string> host_named_displays() {
    std::vector<std::string> names;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const auto name = host_environment(variable))
            names.push_back(*name);
    return names;
}

bool host_video_open() {
    if (video)
        return true;
    if (!host_video_named())
        return false;
    set_hints();
    // Named by DISPLAY alone, the desktop is X's. When no X server answers, SDL would go on to
    // Wayland, whose library complains on standard error of what the user never asked for.
    if (!host_environment("WAYLAND_DISPLAY") && !host_environment("WAYLAND_SOCKET") &&
        !host_environment("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    x11_let_request_errors_pass();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const bool headless = driver == "dummy" || driver == "offscreen" || driver == "evdev";
    if (headless && !host_environment("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }

    video = std::make_unique<Video>();
    video->headless = headless;
    // Left to itself, SDL puts OpenGL behind a window's surface, which is slow to start and large.
    if (headless || driver == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (driver == "x11")
        video->x11 = find_x11_connection();
    if (video->x11) {
        x11_let_request_errors_pass();
        video->x11->stop_on_loss();
        video->watch.emplace(video->x11->descriptor(), pump_x11);
    } else if (!headless)
        video->poll_timer = SDL_AddTimer(POLL_INTERVAL_MS, wake_main_thread, nullptr);
    return true;
}

bool host_has_desktop() {
    return (host_environment("DISPLAY") || host_environment("WAYLAND_DISPLAY")) &&
           host_video_open();
}

std::optional<uint64_t> host_active_x11_window() {
    SDL_Window* window = SDL_GetKeyboardFocus();
    const std::optional<vqX11Window> x11 = window ? vqX11Window::of(window) : std::nullopt;
    return x11 ? std::optional<uint64_t>(x11->number()) : std::nullopt;
}

void host_video_close() {
    if (!video)
        return;
    if (video->poll_timer)
        SDL_RemoveTimer(video->poll_timer);
    video.reset();
    input_reset();
    pointer_reset();
    // SDL would destroy what is left of the windows, and wait for the lost server to unmap them.
    if (!x11_connection_lost())
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

vqScreenMode host_desktop_mode() {
    SDL_DisplayMode mode = {};
    SDL_GetDesktopDisplayMode(PRIMARY, &mode);
    return screen_mode_of(mode);
}

int32_t host_desktop_bar_height() {
    SDL_Rect usable = {};
    if (SDL_GetDisplayUsableBounds(PRIMARY, &usable) != 0)
        return 0;
    return std::max(0, usable.y - video_screen_origin().y);
}

std::vector<vqScreenMode> host_screen_modes() {
    std::vector<vqScreenMode> modes = {host_desktop_mode()};
    for (int index = 0; index < SDL_GetNumDisplayModes(PRIMARY); ++index) {
        SDL_DisplayMode listed = {};
        SDL_GetDisplayMode(PRIMARY, index, &listed);
        const vqScreenMode mode = screen_mode_of(listed);
        const auto same = [&](const vqScreenMode& other) {
            return other.size == mode.size && other.depth == mode.depth;
        };
        if (std::ranges::none_of(modes, same))
            modes.push_back(mode);
    }
    return modes;
}

std::unique_ptr<vqHostWindow> host_screen_open(const vqScreenMode& mode) {
    std::unique_ptr<vqHostWindow> screen =
        host_window_create("", rect_of(mode.size), {.borderless = true});
    const SDL_DisplayMode wanted = {
        .w = mode.size.width, .h = mode.size.height, .refresh_rate = mode.refresh_rate};
    const bool is_desktop = mode.size == host_desktop_mode().size;
    if (!screen || !static_cast<vqSdlWindow&>(*screen).fill_screen(is_desktop ? nullptr : &wanted))
        return nullptr;
    return screen;
}

std::optional<vqHostImage> host_screen_grab(vqRect area) {
    if (!video->x11)
        return std::nullopt;
    return video->x11->grab(area.moved_by(video_screen_origin()));
}

vqWindowBorders host_window_borders(vqWindowStyle style) {
    if (style.borderless || !video->x11)
        return {};
    std::optional<vqWindowBorders>& borders = video->borders[style.sizeable];
    if (!borders)
        borders = video->x11->estimate_borders(style.sizeable);
    return *borders;
}
