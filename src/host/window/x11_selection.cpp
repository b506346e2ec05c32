/*
 * Keeps its own X connection to tell who owns the clipboard and to call back when that changes.
 * open installs the error handlers before the clipboard is first asked about, and watch subscribes
 * to changes and ties the descriptor to report_changes. Xlib may read events into its queue along
 * with any reply, so owner empties the queue as well.
 */
#include "host/window/x11_selection.h"

#include <thread>

#include "host/window/x11.h"

// Last, because Xlib defines common words as macros.
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
// clang-format on

std::unique_ptr<vqX11Selection> vqX11Selection::open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    x11_let_request_errors_pass();
    vqX11Connection(display).stop_on_loss();
    return std::make_unique<vqX11Selection>(display);
}

vqX11Selection::vqX11Selection(Display* display)
    : display_(display), clipboard_(XInternAtom(display, "CLIPBOARD", False)) {}

vqX11Selection::~vqX11Selection() { XCloseDisplay(display_); }

vqSelectionOwner vqX11Selection::owner() {
    const vqSelectionOwner owner{XGetSelectionOwner(display_, clipboard_)};
    report_changes(); // what came in with the answer no longer shows on the descriptor
    return owner;
}

bool vqX11Selection::await_other_owner(vqSelectionOwner before, vqDuration timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (vqSelectionOwner{XGetSelectionOwner(display_, clipboard_)} == before) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void vqX11Selection::watch(std::function<void()> on_change) {
    on_change_ = std::move(on_change);
    int first_event = 0;
    int first_error = 0;
    // A second call just replaces the callback, as the subscription is already in place. Without
    // the extension nothing is ever subscribed.
    if (watch_ || !XFixesQueryExtension(display_, &first_event, &first_error))
        return;
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard_,
                               XFixesSetSelectionOwnerNotifyMask);
    // Waits until the server has taken the subscription and drops what was queued, so the watch
    // starts with an empty queue.
    forget_changes();
    watch_.emplace(ConnectionNumber(display_), [this] { report_changes(); });
}

void vqX11Selection::forget_changes() { XSync(display_, True); }

void vqX11Selection::report_changes() {
    if (x11_connection_lost())
        watch_.reset(); // its descriptor stays readable
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        // Every client is also told of changes to the keyboard's layout.
        if (event.type != MappingNotify && on_change_)
            on_change_();
    }
}
