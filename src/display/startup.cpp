// The first and the last moments of the displays.
#include "display/async_draw.h"
#include "display/backdrop.h"
#include "display/blit/blit.h"
#include "display/blit/primitives.h"
#include "display/library.h"
#include "display/mode_switch.h"
#include "display/resize.h"
#include "display/scene.h"
#include "display/screen.h"
#include "display/screen_choice.h"
#include "platform/debug.h"
#include "runtime/progress.h"
#include "runtime/settings.h"

namespace {

using Mode = vqDisplayMode;

// Makes the display a borderless window that can carry the desktop's picture. The flags are
// assigned as a whole, so declared ones that are not listed here are lost. Setting the mode to
// windowed keeps settle_mode from asking and from changing the backfill.
vqError prepare_desktop_display(vqDisplay& display, vqAppletConfig& applet) {
    if (display.scale_mode() != vqScaleMode::None)
        return ERR_AUTOSCALE_WITH_DESKTOP;
    applet.display_mode = Mode::Windowed;
    applet.backfill.type = vqBackfillType::None;
    display.flags = DISPLAY_ACTIVE | DISPLAY_NO_HIDE | DISPLAY_NO_MODE_SWITCH | DISPLAY_FIXED |
                    DISPLAY_BORDERLESS;
    return VQ_OK;
}

// Returns the backfill that the program starts with.
vqBackfill settle_mode(vqDisplay& display, vqAppletConfig& applet) {
    // A reference, so that display_choose_screen later finds the settled mode in the applet.
    Mode& mode = applet.display_mode;
    if (mode == Mode::Ask)
        mode = display_ask_for_mode(display);
    if (mode != Mode::FullScreen && mode != Mode::ManualSelect && mode != Mode::FakeFullScreen)
        return applet.backfill;

    applet.title_bar = vqTitleBar::Hidden;
    display.set(DISPLAY_BORDERLESS | DISPLAY_FIXED, true);
    // The black of a real full screen does not outlast it; that of a fake one does.
    applet.backfill = mode == Mode::FakeFullScreen ? black_backfill() : vqBackfill{};
    // This has to follow the choice of backfill, which still depends on the fake mode. From here
    // on the program counts as windowed.
    if (mode == Mode::FakeFullScreen)
        mode = Mode::Windowed;
    return black_backfill();
}

void end_progress() {
    rt_print_done();
    if (!rt_settings.quiet)
        plat_debug_print(plat_error_text(MSG_AND_ACTION) + '\n');
    plat_debug_close();
    // Set only at the end, as the closing message above depends on the earlier value.
    rt_settings.quiet = true;
}

vqError copy_desktop(vqDisplay& display) {
    // Must run before open_displays, so that the displays' own windows are not in the shot, and
    // after objects_recreate_all, which makes the bitmaps that the copy is written to.
    const std::shared_ptr<vqBitmap> desktop = display_grab_screen(rect_of(display_screen_size()));
    if (!desktop)
        return ERR_OUT_OF_MEMORY;
    gfx_blt_bitmap(*desktop, bgpic_base_set(*display.bgpic).picture.bitmap.get(),
                   blit_whole(display.size));
    return VQ_OK;
}

vqError open_displays(vqDisplay& first) {
    const auto displays = display_list().all();
    // The first display that is active and not hidden gets the output and the focus. If there is
    // none, the output goes to `first` and no window is activated.
    const auto wants_focus = std::ranges::find_if(displays, [](const vqDisplay& display) {
        return display.has(DISPLAY_ACTIVE) && !display.has(DISPLAY_HIDDEN);
    });
    vqDisplay& current = wants_focus != displays.end() ? *wants_focus : first;
    current_output = {&current, current.bgpic};

    // Pictures are loaded in a pass of their own, so one that fails ends the start before any of
    // these windows opens.
    for (vqDisplay& display : displays)
        VQ_TRY(display_load_bgpic(display));
    for (vqDisplay& display : displays)
        if (!display.has(DISPLAY_HIDDEN))
            VQ_TRY(display_open(display, display.has(DISPLAY_ACTIVE)));
    if (wants_focus != displays.end())
        display_activate_window(current);
    return VQ_OK;
}

} // namespace

// The order matters here. Missing settings get their defaults before settle_mode reads them, and
// the title is set before an own screen can open, since it is applied on opening.
// display_choose_screen settles the bitmaps' format, which objects_recreate_all needs.
vqError display_open_initial(vqAppletConfig& applet) {
    vqDisplay& first = *VQ_TRY(display_find({1}));
    VQ_TRY(display_connect());
    if (applet.display_mode == Mode::NotGiven)
        applet.display_mode = Mode::Windowed;
    if (applet.title_bar == vqTitleBar::NotGiven)
        applet.title_bar = vqTitleBar::Shown;
    if (applet.desktop_display)
        VQ_TRY(prepare_desktop_display(first, applet));
    const vqBackfill backfill = settle_mode(first, applet);
    display_set_screen_title(applet.title.empty() ? first.title : applet.title);
    VQ_TRY(display_choose_screen(first, applet));

    rt_print_progress(MSG_PREPARING_DISPLAY);
    objects_recreate_all();
    VQ_TRY(display_create_backdrop(backfill, applet.title_bar == vqTitleBar::Shown));
    end_progress();
    if (applet.desktop_display)
        VQ_TRY(copy_desktop(first));
    return open_displays(first);
}

void display_free_all() {
    asyncdraw_free_all();
    // Cleared before the list, because it holds a pointer to a display. The own screen is closed
    // last, when no display is left on it.
    current_output = {};
    display_list().clear();
    display_drop_unused_icon();
    display_close_screen();
}
