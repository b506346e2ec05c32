/*
 * Moves displays between the desktop and an own screen, and hides them behind an icon or brings
 * them back. A mode switch closes every window, changes the screen, makes the backdrop and then
 * reopens what it closed. Hiding the last open display turns its window into the icon and closes
 * the own screen, whose size and depth are kept in `iconified` for the way back. Which display was
 * active travels through `active` and activate_on_restore, since closing a window must not lose
 * it.
 */
#include "display/mode_switch.h"

#include "display/backdrop.h"
#include "display/geometry.h"
#include "display/screen.h"
#include "display/window/icon.h"

namespace {

struct Iconified {
    std::string icon_path;
    std::unique_ptr<vqHostWindow> icon; // the window that was closed last, minimised
    vqObjectId icon_display;            // whose that was
    std::optional<vqScreenMode> screen; // the own screen that was closed with it
};

Iconified iconified;

// Changing screens

// Closes every window. Gives the displays that were not closed, each still knowing if it is active.
std::vector<vqObjectId> close_all_displays() {
    std::vector<vqObjectId> closed;
    for (vqDisplay& display : display_list().all()) {
        if (display.state == vqDisplayState::Closed)
            continue;
        // Read before the close and written back after it, for reopen to use. A minimised display
        // that was active before it was hidden counts as active too.
        const bool active = display.active || display.window.activate_on_restore;
        display_close(display);
        display.active = active;
        display.window.activate_on_restore = false;
        closed.push_back(display.id);
    }
    // No display is minimised any more, so neither the icon nor the remembered screen has a use.
    iconified.icon.reset();
    iconified.screen.reset();
    return closed;
}

vqError change_screen(bool full_screen, vqSize size) {
    // Taken before anything changes: the desktop must turn out to have the depth of the screen
    // being left, or the switch fails.
    const int32_t depth = display_screen_depth();
    if (full_screen)
        return display_open_screen(size, depth);
    display_close_screen();
    if (display_screen_depth() != depth)
        return ERR_MODE_SWITCH_DEPTH;
    return display_check_screen_format();
}

vqError create_backdrop(bool full_screen) {
    const vqAppletConfig& applet = rt_get_applet();
    if (applet.backfill.type != vqBackfillType::None)
        return display_create_backdrop(applet.backfill, applet.title_bar == vqTitleBar::Shown);
    // An own screen gets a black backdrop when the applet asks for none; the desktop then gets
    // nothing.
    return full_screen ? display_create_backdrop(black_backfill(), false) : VQ_OK;
}

vqError reopen(vqDisplay& display, bool full_screen) {
    // A display that serves as a backdrop keeps its position and style. Others are centred, and
    // become borderless and fixed on an own screen.
    if (!display.backdrop) {
        display.position = {POSITION_CENTER, POSITION_CENTER};
        display.set(DISPLAY_BORDERLESS | DISPLAY_FIXED, full_screen);
        if (full_screen)
            display.set(DISPLAY_SIZEABLE, false);
    }
    return display_open(display, display.active);
}

// The icon

std::string icon_label() {
    if (!rt_get_applet().title.empty())
        return rt_get_applet().title;
    for (const vqDisplay& display : display_list().all())
        if (display.is_scripts_own() && display.window.activate_on_restore)
            return display.title;
    return vqDisplaySetup().title;
}

void note_who_is_active(vqDisplay& display) {
    if (!display.is_scripts_own())
        return;
    // At most one of the script's displays should come back active, so hiding the active one takes
    // the mark from the others.
    if (display.active)
        for (vqDisplay& other : display_list().all())
            other.window.activate_on_restore = false;
    display.window.activate_on_restore = display.active;
}

vqError hide_display(vqDisplay& display) {
    const bool is_last = std::ranges::none_of(display_list().all(), [&](const vqDisplay& other) {
        return &other != &display && other.is_open();
    });
    vqHostImage picture = display_builtin_icon();
    // Loaded before anything is closed, so a bad icon file leaves the display open.
    if (is_last && !iconified.icon_path.empty())
        picture = VQ_TRY(display_load_icon(iconified.icon_path));

    note_who_is_active(display);
    // Taken out of the display first, so that the window outlives display_close and can serve as
    // the icon.
    std::unique_ptr<vqHostWindow> window = std::move(display.window.host);
    display_close(display);
    display.state = vqDisplayState::Minimized;
    if (!is_last)
        return VQ_OK;

    window->keep_above(nullptr);
    window->set_title(icon_label());
    window->set_icon(picture);
    window->minimize();
    iconified.icon = std::move(window);
    iconified.icon_display = display.id;
    // Must be noted before the screen is closed, as the size and depth are read from it.
    if (display_on_own_screen())
        iconified.screen = {display_screen_wanted_size(), display_screen_depth()};
    display_close_screen();
    return VQ_OK;
}

vqError show_display(vqDisplay& display) {
    // The desktop may have restored the window already, and it need not vanish only to reappear.
    std::unique_ptr<vqHostWindow> spare;
    // Has to be taken before display_uniconify, which would destroy the icon's window. After an
    // own screen was closed the window is not reused, and display_open gets null.
    if (iconified.icon_display == display.id && !iconified.screen)
        spare = std::move(iconified.icon);
    VQ_TRY(display_uniconify());
    VQ_TRY(display_open(display, display.window.activate_on_restore, std::move(spare)));
    display.window.activate_on_restore = false;
    return VQ_OK;
}

} // namespace

vqError display_switch_mode(bool full_screen, vqSize size) {
    // Nothing to do if the own screen already has the wanted size, or if the desktop is wanted and
    // already in use.
    if (full_screen ? display_on_own_screen() && display_screen_wanted_size() == size
                    : !display_on_own_screen())
        return VQ_OK;
    const std::vector<vqObjectId> closed = close_all_displays();
    display_free_backdrop();
    VQ_TRY(change_screen(full_screen, size));
    VQ_TRY(create_backdrop(full_screen));
    // Displays that were closed before the switch stay closed; minimised ones were closed by it
    // and come back open.
    for (vqDisplay& display : display_list().all())
        if (display.backdrop || std::ranges::count(closed, display.id) > 0)
            VQ_TRY(reopen(display, full_screen));
    return VQ_OK;
}

vqError display_iconify(vqDisplay& display, bool hide) {
    // Hiding needs an open display and showing a minimised one; any other state counts as success
    // without a change.
    if (display.state != (hide ? vqDisplayState::Open : vqDisplayState::Minimized))
        return VQ_OK;
    return hide ? hide_display(display) : show_display(display);
}

vqError display_uniconify() {
    // The screen must exist before a display can open on it. If it cannot be opened, the
    // remembered mode and the icon both stay for another try.
    if (iconified.screen)
        VQ_TRY(display_open_screen(iconified.screen->size, iconified.screen->depth));
    iconified.screen.reset();
    iconified.icon.reset();
    return VQ_OK;
}

void display_drop_unused_icon() {
    if (std::ranges::none_of(display_list().all(), [](const vqDisplay& display) {
            return display.state == vqDisplayState::Minimized;
        }))
        iconified.icon.reset();
}

// Takes effect the next time the last open display is hidden; an empty path means the built-in
// icon.
void display_set_icon_path(std::string path) { iconified.icon_path = std::move(path); }
