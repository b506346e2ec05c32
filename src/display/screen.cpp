/*
 * Keeps at most one full screen of the player's own and answers for whichever screen is in use.
 * Size, depth and format go through current_mode, which prefers the own screen's mode to the
 * desktop's. display_connect has to come first; display_open_screen then looks up a mode, opens it
 * and ends with display_check_screen_format, which hands the pixel format and the refresh rate to
 * the bitmaps.
 */
#include "display/screen.h"

#include "base/text.h"
#include "display/bitmap/picture.h"
#include "display/frame_pacing.h"
#include "display/window/window.h"
#include "host/wait.h"
#include "host/window/input.h"

namespace {

// `mode` counts only while `window` is set. `wanted` is kept apart from it, since the mode opened
// may be larger. Closing resets the window alone, so the title is still there for the next
// opening.
struct OwnScreen {
    std::unique_ptr<vqHostWindow> window;
    vqScreenMode mode;
    vqSize wanted;
    std::string title;
};

OwnScreen own_screen;

vqScreenMode current_mode() {
    if (own_screen.window)
        return own_screen.mode;
    // Declarations ask before start-up has had its chance to report that there is no screen.
    return host_video_open() ? host_desktop_mode() : vqScreenMode{.size = {1, 1}};
}

bool before_sleep() {
    // Events first, since a new size costs the window its surface.
    const bool arrived = host_events_arrived();
    display_present_all();
    // The second look stands left of the ||, so it is made even when the first one found events.
    return host_events_arrived() || arrived;
}

// Names the displays that the user gave, which did not answer.
std::string no_desktop_text() {
    const std::vector<std::string> names = host_named_displays();
    if (names.size() == 2)
        return text_format("Cannot open a window: neither the display %s nor %s answers!",
                           names[0].c_str(), names[1].c_str());
    if (names.size() == 1)
        return text_format("Cannot open a window: the display %s does not answer!",
                           names[0].c_str());
    return "Cannot open a window: there is no desktop to connect to! Is DISPLAY or WAYLAND_DISPLAY "
           "set?";
}

} // namespace

vqSize display_screen_size() { return current_mode().size; }
int32_t display_screen_depth() { return current_mode().depth; }
bool display_on_own_screen() { return own_screen.window != nullptr; }
vqSize display_screen_wanted_size() { return own_screen.wanted; }
const vqHostWindow* display_screen_window() { return own_screen.window.get(); }
void display_set_screen_title(std::string title) { own_screen.title = std::move(title); }

std::shared_ptr<vqBitmap> display_grab_screen(vqRect area) {
    // Changes that still wait in the windows' contents must reach the screen first, or the shot
    // would lack them.
    display_present_all();
    const std::optional<vqHostImage> shot = host_screen_grab(area);
    return shot ? gfx_bitmap_from_argb({shot->pixels, shot->size}).bitmap : nullptr;
}

vqError display_connect() {
    if (!host_video_open())
        return error_with_text(ERR_CUSTOM, no_desktop_text());
    host_set_before_sleep(before_sleep);
    return VQ_OK;
}

std::optional<vqPixelFormat> display_pixel_format(const vqHostPixelFormat& format) {
    for (int code = 0; code < PIXEL_FORMAT_COUNT; ++code) {
        const auto candidate = static_cast<vqPixelFormat>(code);
        // Packing pure red, green and blue yields the candidate's masks: in a 5-6-5 layout,
        // 0xFF0000 becomes 0xF800.
        vqHostPixelFormat masks = {
            pix_bytes_per_pixel(candidate), gfx_rgb_to_pixel(0xFF0000, candidate),
            gfx_rgb_to_pixel(0xFF00, candidate), gfx_rgb_to_pixel(0xFF, candidate)};
        if (masks.bytes_per_pixel == 3) // the kernels put the first byte highest
            std::swap(masks.red_mask, masks.blue_mask);
        if (masks == format)
            return candidate;
    }
    return std::nullopt;
}

std::optional<vqScreenMode> display_find_mode(vqSize size, int32_t depth, bool exact) {
    std::optional<vqScreenMode> best;
    for (const vqScreenMode& mode : host_screen_modes()) {
        const bool deep_enough = exact ? mode.depth == depth : mode.depth >= depth;
        // A mode replaces the best one only if it fits inside it. For 800x600, the list 1024x768,
        // 1280x720, 800x600 takes the first, passes over the second, which is lower but wider, and
        // ends with the third.
        if (deep_enough && rect_of(mode.size).contains(rect_of(size)) &&
            (!best || rect_of(best->size).contains(rect_of(mode.size))))
            best = mode;
    }
    return best;
}

vqError display_check_screen_format() {
    const vqScreenMode mode = current_mode();
    if (mode.depth <= PALETTE_DEPTH)
        return ERR_PALETTE_SCREEN;
    const std::optional<vqPixelFormat> format = display_pixel_format(mode.format);
    if (!format)
        return ERR_UNKNOWN_PIXEL_FORMAT;
    // Reached only with a usable format, so a failure leaves the bitmaps' earlier settings alone.
    gfx_set_screen_format(*format);
    gfx_set_refresh_rate(mode.refresh_rate);
    return VQ_OK;
}

vqError display_open_screen(vqSize size, int32_t depth) {
    const std::optional<vqScreenMode> mode = display_find_mode(size, depth, true);
    if (!mode)
        return error_with_text(ERR_SCREEN_SIZE,
                               text_format("%dx%dx%d", size.width, size.height, depth));
    // The mode is known by now, so a size that is not there leaves the earlier screen open. If the
    // host cannot open the new one, no own screen is left.
    display_close_screen();
    own_screen.window = host_screen_open(*mode);
    if (!own_screen.window)
        return ERR_OPEN_SCREEN;
    // The format check below reads this through current_mode.
    own_screen.mode = *mode;
    own_screen.wanted = size;
    own_screen.window->set_title(own_screen.title);
    return display_check_screen_format();
}

void display_close_screen() { own_screen.window.reset(); }
