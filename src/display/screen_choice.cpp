/*
 * Settles the screen for a display, changing the display and the applet's settings on the way. A
 * windowed program stays on the desktop if the display fits, with or without borders. Otherwise,
 * and in the other modes, open_own_screen looks for a mode, may let the user pick one, and opens
 * it. The borders are measured before anything else, because make_fit and outer_size count them.
 */
#include "display/screen_choice.h"

#include "base/text.h"
#include "display/screen.h"
#include "display/window/layout.h"
#include "host/window/message_box.h"
#include "platform/messages.h"
#include "platform/requesters.h"

namespace {

constexpr std::string_view REQUESTER_TITLE = "Velquorin";

vqSize outer_size(const vqDisplay& display) { return display.window.borders.around(display.size); }

// Whether the display has room on a screen of this size, if need be by dropping its borders.
bool make_fit(vqDisplay& display, vqSize screen) {
    // On an 800x600 screen, a display of 800x600 with borders fails this test but passes the next,
    // and loses its borders. One of 900x600 fails both and is left unchanged.
    if (rect_of(screen).contains(rect_of(outer_size(display))))
        return true;
    if (!rect_of(screen).contains(rect_of(display.size)))
        return false;
    display.set(DISPLAY_BORDERLESS, true);
    // The metrics follow the style, so outer_size is right again only after this.
    display_border_metrics(display);
    return true;
}

std::string too_small_question(vqSize size) {
    return message_fill(plat_error_text(MSG_SCREEN_TOO_SMALL),
                        {std::to_string(size.width), std::to_string(size.height)});
}

bool has_screen_size(const vqAppletConfig& applet) {
    return applet.screen_width != SETTING_NOT_GIVEN && applet.screen_height != SETTING_NOT_GIVEN;
}

// Returns the size to look for, and fills in a missing depth and sides of 0 from the current
// screen. A width of 0 and a height of 600 on a 1920x1080 screen give 1920x600. If the display has
// no room in that even without borders, its outer size is used instead.
vqSize display_fit_screen_size(vqAppletConfig& applet, vqDisplay& display) {
    if (applet.screen_depth == SETTING_NOT_GIVEN)
        applet.screen_depth = display_screen_depth();
    if (!has_screen_size(applet))
        return outer_size(display);
    if (applet.screen_width == 0)
        applet.screen_width = display_screen_size().width;
    if (applet.screen_height == 0)
        applet.screen_height = display_screen_size().height;
    const vqSize configured = {applet.screen_width, applet.screen_height};
    return make_fit(display, configured) ? configured : outer_size(display);
}

// Offers the modes that have room for the display: the smallest few, and the largest.
vqResult<vqScreenMode> ask_for_screen_mode(const vqDisplay& display, const vqScreenMode& best) {
    constexpr int32_t LEAST_DEPTH = 15;
    std::vector<vqScreenMode> modes = host_screen_modes();
    std::erase_if(modes, [&](const vqScreenMode& mode) {
        return mode.depth < LEAST_DEPTH || !rect_of(mode.size).contains(rect_of(display.size));
    });
    std::ranges::stable_sort(modes, {}, [](const vqScreenMode& mode) { return mode.size.area(); });
    // One button is kept for cancelling. With a limit of 8 and 12 modes, the first six and the
    // last one stay: seven modes and eight buttons.
    if (modes.size() >= MAX_MESSAGE_BUTTONS)
        modes.erase(modes.begin() + (MAX_MESSAGE_BUTTONS - 2), modes.end() - 1);

    std::string choices;
    for (const vqScreenMode& mode : modes)
        choices += text_format("%dx%dx%d|", mode.size.width, mode.size.height, mode.depth);
    const std::string ok_cancel = plat_error_text(MSG_OK_CANCEL);
    // Only the text after the last bar is used, which is the label for cancelling.
    choices += ok_cancel.substr(ok_cancel.rfind('|') + 1);
    const std::optional<int> answer =
        plat_message_request(REQUESTER_TITLE, plat_error_text(MSG_SELECT_DISPLAY_MODE), choices);
    if (!answer)
        return best;
    // The last button answers 0 and the others count from 1, hence the subtraction below.
    if (*answer == 0)
        return ERR_USER_ABORT;
    return modes[*answer - 1];
}

vqError open_own_screen(vqDisplay& display, vqAppletConfig& applet) {
    const vqSize wanted = display_fit_screen_size(applet, display);
    const int32_t depth = applet.screen_depth;
    std::optional<vqScreenMode> mode = display_find_mode(wanted, depth, true);
    if (!mode)
        mode = display_find_mode(wanted, depth, false);
    // The desktop's 24 bits of colour are stored in 32, and may be asked for by either number.
    if (!mode && depth == 32)
        mode = display_find_mode(wanted, 24, true);
    // The last resort leaves the borders out of the size. The same conditions lead into the
    // question below, after which make_fit decides whether the display keeps them.
    if (!mode && applet.display_mode != vqDisplayMode::FullScreen && !has_screen_size(applet))
        mode = display_find_mode(display.size, depth, false);
    if (!mode)
        return display_open_screen(wanted, depth); // which names the size that is not there

    if (!has_screen_size(applet) && applet.display_mode != vqDisplayMode::FullScreen) {
        // The user's choice may differ in depth from what was asked for, so the depth is stored
        // again before the palette check.
        mode = VQ_TRY(ask_for_screen_mode(display, *mode));
        applet.screen_depth = mode->depth;
        make_fit(display, mode->size);
    }
    if (applet.screen_depth <= PALETTE_DEPTH)
        return ERR_PALETTE_SCREEN;
    return display_open_screen(mode->size, mode->depth);
}

} // namespace

vqDisplayMode display_ask_for_mode(const vqDisplay& display) {
    // Indexed by the answer, where 0 is the last button. No answer, or one past the table, means a
    // window.
    constexpr vqDisplayMode BY_ANSWER[] = {vqDisplayMode::ManualSelect, vqDisplayMode::FullScreen,
                                           vqDisplayMode::Windowed};
    const std::optional<int> answer =
        plat_message_request(display.title, plat_error_text(MSG_SELECT_DISPLAY_MODE),
                             plat_error_text(MSG_DISPLAY_MODE_CHOICES));
    return answer && *answer < std::ssize(BY_ANSWER) ? BY_ANSWER[*answer] : vqDisplayMode::Windowed;
}

vqError display_choose_screen(vqDisplay& display, vqAppletConfig& applet) {
    display_border_metrics(display);
    if (applet.display_mode == vqDisplayMode::Windowed) {
        if (make_fit(display, display_screen_size()))
            return display_check_screen_format();
        // With nobody to ask, the attempt tells what is wrong.
        if (plat_message_request(REQUESTER_TITLE, too_small_question(display.size),
                                 plat_error_text(MSG_YES_NO)) == 0)
            return ERR_USER_ABORT;
        // Reached on a yes, and also on an empty answer, which does not equal 0. Being neither
        // windowed nor full screen, this mode lets open_own_screen offer a choice.
        applet.display_mode = vqDisplayMode::OwnScreen;
    }
    return open_own_screen(display, applet);
}
