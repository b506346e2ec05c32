/*
 * Sends Xlib requests on a connection that the caller supplies, to read and write window
 * properties, talk to the window manager, copy screen pixels and change a window's shape and
 * stacking. The helpers at the top turn names into atoms and property data into vectors, and the
 * methods of both classes build on them. Requests that depend on the window manager are sent first
 * and then polled for through await, which gives up after a fixed time. The loss of a server is
 * recorded in one flag for the whole process. A window object is made by vqX11Window::of and notes
 * the colormap and the drop property at that moment, for free_colormap and take_drops to use
 * later.
 */
#include "host/window/x11.h"

#include <SDL.h>

#include <atomic>
#include <bit>
#include <functional>
#include <span>
#include <unistd.h>

#include "base/memory.h"
#include "base/scope.h"
#include "base/text.h"
#include "host/signals.h"
#include "host/system.h"

// Last, because Xlib defines common words as macros.
// clang-format off
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
// clang-format on

namespace {

// Bounds each wait in await, so a window manager that never answers costs the caller about this
// long and no more.
constexpr uint64_t WINDOW_MANAGER_PATIENCE_MS = 300;

// Announces that a window takes drops, and in which version of the protocol.
constexpr const char* DROP_PROTOCOL = "XdndAware";

// Shared by all connections of the process and never set back to false here.
std::atomic<bool> connection_lost = false;

// SDL shows its message boxes from a child process, which must not speak for the player.
pid_t player_process = 0;

// The words of _MOTIF_WM_HINTS.
enum MotifHint : long {
    // The first two are bits of the flags word and say which later words count. The next five
    // belong to the functions word and the last to the decorations word, which is why the same
    // number can stand here twice.
    MOTIF_HAS_FUNCTIONS = 1,
    MOTIF_HAS_DECORATIONS = 2,
    MOTIF_RESIZE = 2,
    MOTIF_MOVE = 4,
    MOTIF_MINIMIZE = 8,
    MOTIF_MAXIMIZE = 16,
    MOTIF_CLOSE = 32,
    MOTIF_ALL_DECORATIONS = 1,
};

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A property of 32-bit items; empty when the window lacks it.
std::vector<long> read_property(Display* display, Window window, const char* name) {
    // The length is counted in 32-bit units, so at most 1024 items are read and anything beyond
    // them is dropped.
    constexpr long MAX_ITEMS = 1024;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Success does not prove that the property exists: for a missing one Xlib also reports Success
    // and leaves the data null, hence the second test.
    if (XGetWindowProperty(display, window, atom(display, name), 0, MAX_ITEMS, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) != Success ||
        !data)
        return {};
    // Runs after the return value has been built, so the items are copied out before Xlib's buffer
    // goes.
    const vqScopeExit release([data] { XFree(data); });
    const auto* items = reinterpret_cast<const long*>(data);
    // Xlib hands out 32-bit items as longs, even where a long has 64 bits, so the cast must be to
    // long. Items of 8 or 16 bits are packed differently and count as no property.
    return format == 32 ? std::vector<long>(items, items + count) : std::vector<long>{};
}

// None for the screen's default colormap, which is nobody's to free.
Colormap own_colormap(Display* display, Window window) {
    XWindowAttributes attributes = {};
    // A result of 0 means that the query failed, as for a window that is gone. That gives None
    // too, which free_colormap takes as nothing to free.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || !attributes.screen ||
        attributes.colormap == DefaultColormapOfScreen(attributes.screen))
        return None;
    return attributes.colormap;
}

// Replaces the whole property. The items must be longs although the format says 32, and the count
// is of items, not bytes.
void write_property(Display* display, Window window, Atom name, Atom type,
                    std::span<const long> items) {
    XChangeProperty(display, window, name, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
}

// Nothing until the window manager has set the property. estimate_borders polls for that moment,
// while box takes it as a window without a frame.
std::optional<vqWindowBorders> read_borders(Display* display, Window window) {
    const std::vector<long> extents = read_property(display, window, "_NET_FRAME_EXTENTS");
    if (extents.size() != 4)
        return std::nullopt;
    const auto side = [&](size_t index) { return static_cast<int16_t>(extents[index]); };
    // The property lists left, right, top, bottom, which is not the order of the fields: 2, 3, 24,
    // 4 gives left 2, top 24, right 3 and bottom 4.
    return vqWindowBorders{.left = side(0), .top = side(2), .right = side(1), .bottom = side(3)};
}

// Polls, because the events that would tell belong to SDL.
bool await(const std::function<bool()>& done) {
    const uint64_t deadline = SDL_GetTicks64() + WINDOW_MANAGER_PATIENCE_MS;
    // The condition is tested before the clock, so it is tried at least once, and a change that is
    // already there returns without sleeping.
    while (!done()) {
        if (SDL_GetTicks64() > deadline)
            return false;
        SDL_Delay(1);
    }
    return true;
}

// Scales the field of `pixel` under `mask` to 8 bits, the missing low ones being 0.
uint32_t channel_of(unsigned long pixel, unsigned long mask) {
    // A mask without bits has no lowest bit to shift down to, and shifting by the full width of
    // the type is undefined.
    if (mask == 0)
        return 0;
    // The shifts run from left to right. With the 5-bit mask 0xF800 and all its bits set, the
    // field becomes 31, then 7936 after the shift by 8, then 248 after the shift by 5. An 8-bit
    // field comes out unchanged.
    return static_cast<uint32_t>((pixel & mask) >> std::countr_zero(mask) << 8 >>
                                 std::popcount(mask));
}

// Runs inside the Xlib call that noticed the loss. The exchange sets the flag and tells whether it
// was set before, so when several connections fail, just the first one writes the message and asks
// for the break. A forked child inherits the handler but has another process id, so it stays
// silent.
int on_connection_loss(Display* display) {
    if (!connection_lost.exchange(true) && getpid() == player_process) {
        host_write_error(text_format("VelquorinPlayer: the X server %s has gone away.\n",
                                     DisplayString(display)));
        host_request_break();
    }
    return 0;
}

// In place of Xlib's own, which ends the process.
void carry_on(Display*, void*) {}

// Returning is all it takes: Xlib ignores the value and goes on after the failed request.
int ignore_request_error(Display*, XErrorEvent*) { return 0; }

} // namespace

bool x11_connection_lost() { return connection_lost; }

int vqX11Connection::descriptor() const { return ConnectionNumber(display_); }

// Xlib has one error handler for the whole process, so this covers requests on every connection,
// whichever one was open at the time.
void x11_let_request_errors_pass() { XSetErrorHandler(ignore_request_error); }

void vqX11Connection::stop_on_loss() const {
    // The handler compares this with its own process id, so it must be set before the handler can
    // run, or the loss would go unreported. That handler serves the whole process, but the exit
    // handler belongs to one display, so each connection needs this call.
    player_process = getpid();
    XSetIOErrorHandler(on_connection_loss);
    XSetIOErrorExitHandler(display_, carry_on, nullptr);
}

bool vqX11Connection::has_window_manager() const {
    // A window manager holds the selection named after its screen, WM_S0 for screen 0, for as long
    // as it runs, so an owner means that there is a manager.
    const std::string selection = text_format("WM_S%d", DefaultScreen(display_));
    return XGetSelectionOwner(display_, atom(display_, selection.c_str())) != None;
}

// Creates a probe window that is never mapped, asks the manager to set the frame extents on it and
// waits for that property. The borders are all default when there is no manager, when it does not
// list the request as supported, or when it does not answer in time.
vqWindowBorders vqX11Connection::estimate_borders(bool sizeable) const {
    const Window root = DefaultRootWindow(display_);
    const Atom request = atom(display_, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<long> supported = read_property(display_, root, "_NET_SUPPORTED");
    if (!has_window_manager() || std::ranges::count(supported, static_cast<long>(request)) == 0)
        return {};

    constexpr int SIDE = 100;
    const Window probe = XCreateSimpleWindow(display_, root, 0, 0, SIDE, SIDE, 0, 0, 0);
    // Destroys the probe on every way out, a timeout included, and after the borders have been
    // read from it.
    const vqScopeExit destroy([&] { XDestroyWindow(display_, probe); });
    if (!sizeable) {
        XSizeHints hints = {};
        // Equal smallest and largest sizes mark a window that cannot be resized, which may get a
        // different frame. The hints have to be on the probe before the request goes out.
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = hints.min_height = hints.max_height = SIDE;
        XSetWMNormalHints(display_, probe, &hints);
    }
    XEvent message = {};
    message.xclient = {
        .type = ClientMessage, .window = probe, .message_type = request, .format = 32};
    // Goes to the root window with these two masks, because that is where a window manager listens
    // for client messages.
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);

    std::optional<vqWindowBorders> borders;
    // The condition stores each reading as it tests it, so the one that ends the wait is the one
    // returned.
    await([&] { return (borders = read_borders(display_, probe)).has_value(); });
    return borders.value_or(vqWindowBorders{});
}

std::optional<vqHostImage> vqX11Connection::grab(vqRect area) const {
    const Window root = DefaultRootWindow(display_);
    XWindowAttributes screen = {};
    XGetWindowAttributes(display_, root, &screen);
    vqHostImage image = {area.size(), mem_alloc<uint32_t>(area.size().area())};
    // XGetImage fails for a rectangle that reaches outside the root window, so just the overlap is
    // asked for. No overlap at all is not a failure: the image comes back as it was allocated.
    const vqRect inside = rect_intersect(area, {0, 0, screen.width, screen.height});
    if (inside.empty())
        return image;

    XImage* shot = XGetImage(display_, root, inside.x, inside.y, inside.width, inside.height,
                             AllPlanes, ZPixmap);
    if (!shot)
        return std::nullopt;
    // Where the overlap starts inside the image. For an area that begins at x = -10 the overlap
    // begins at 0, so the first column read goes into column 10.
    const vqPoint corner = inside.origin() - area.origin();
    for (int32_t y = 0; y < inside.height; ++y) {
        uint32_t* row = &image.pixels[size_t(corner.y + y) * area.width + corner.x];
        for (int32_t x = 0; x < inside.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // The masks come from the image itself, so screens of different depths and channel
            // orders all give 0x00RRGGBB, with the top byte 0.
            row[x] = channel_of(pixel, shot->red_mask) << 16 |
                     channel_of(pixel, shot->green_mask) << 8 | channel_of(pixel, shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return image;
}

std::optional<vqX11Window> vqX11Window::of(SDL_Window* window) {
    SDL_SysWMinfo info = {};
    // SDL reads the version to learn which layout of the structure the caller was built with, so
    // it has to be filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return vqX11Window(info.info.x11.display, info.info.x11.window);
}

// Both values are taken now because they cannot be had later: take_drops may delete the property
// that it must restore, and a destroyed window can no longer be asked for its colormap.
vqX11Window::vqX11Window(Display* display, Window window)
    : vqX11Connection(display), window_(window), colormap_(own_colormap(display, window)),
      drop_protocol_(read_property(display, window, DROP_PROTOCOL)) {}

// Xlib gives a number out again only once the connection has used up its range, so were SDL to free
// the colormap itself, this would only be an error, which passes.
void vqX11Window::free_colormap() const {
    if (colormap_ != None)
        XFreeColormap(display_, colormap_);
}

// SDL accepts whatever is offered to a window that announces the protocol, so a window refuses
// drops by not announcing it: then nothing is offered. SDL would announce it again on every window
// if the player changed whether it reports drops, which it never does. The change is made at once,
// since another program looks for it as soon as it drags something over the window.
void vqX11Window::take_drops(bool wanted) const {
    // Without a noted version there is nothing to announce, so the property is deleted even if
    // drops are wanted.
    if (wanted && !drop_protocol_.empty())
        write_property(display_, window_, atom(display_, DROP_PROTOCOL), XA_ATOM, drop_protocol_);
    else
        XDeleteProperty(display_, window_, atom(display_, DROP_PROTOCOL));
    XSync(display_, False);
}

void vqX11Window::restrict_to(vqWindowStyle style) const {
    // Minimizing is granted whatever the style. A window that is sizeable and closable but not
    // movable gets 8 + 2 + 16 + 32 = 58.
    const long functions = MOTIF_MINIMIZE | (style.sizeable ? MOTIF_RESIZE | MOTIF_MAXIMIZE : 0) |
                           (style.movable ? +MOTIF_MOVE : 0) | (style.closable ? +MOTIF_CLOSE : 0);
    // The words are flags, functions, decorations, input mode and status. The flags claim just the
    // two after them, so the zeros at the end are not looked at.
    const long hints[] = {MOTIF_HAS_FUNCTIONS | MOTIF_HAS_DECORATIONS, functions,
                          style.borderless ? 0 : +MOTIF_ALL_DECORATIONS, 0, 0};
    const Atom name = atom(display_, "_MOTIF_WM_HINTS");
    write_property(display_, window_, name, name, hints);
}

// A user time of 0 asks the window manager not to give the window the focus when it is mapped.
// Without the property the manager decides by its own rules.
void vqX11Window::ask_for_focus(bool wanted) const {
    const Atom name = atom(display_, "_NET_WM_USER_TIME");
    const long never[] = {0};
    if (wanted)
        XDeleteProperty(display_, window_, name);
    else
        write_property(display_, window_, name, XA_CARDINAL, never);
}

void vqX11Window::set_transient_for(const vqX11Window* other) const {
    if (other)
        XSetTransientForHint(display_, window_, other->window_);
    else
        XDeleteProperty(display_, window_, XA_WM_TRANSIENT_FOR);
}

// No list and an empty list differ: the first gives the window its full rectangle back, the second
// leaves nothing of it visible. False comes back just when a shape is wanted and the server lacks
// the extension.
bool vqX11Window::set_shape(const std::optional<std::vector<vqRect>>& visible) const {
    int first_event = 0;
    int first_error = 0;
    if (!XShapeQueryExtension(display_, &first_event, &first_error))
        return !visible;
    if (!visible) {
        XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet);
        return true;
    }
    // In lots, since the length of a request is limited.
    constexpr size_t LOT = 16384;
    size_t done = 0;
    // The body runs once even for an empty list, since that one request with no rectangles is what
    // empties the shape.
    do {
        std::vector<XRectangle> lot;
        for (size_t i = done; i < std::min(visible->size(), done + LOT); ++i) {
            const vqRect rect = (*visible)[i];
            lot.push_back({static_cast<short>(rect.x), static_cast<short>(rect.y),
                           static_cast<unsigned short>(rect.width),
                           static_cast<unsigned short>(rect.height)});
        }
        // The first lot replaces the old shape and the later ones are added to it. 40000
        // rectangles go out as 16384, 16384 and 7232.
        XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, lot.data(),
                                static_cast<int>(lot.size()), done == 0 ? ShapeSet : ShapeUnion,
                                Unsorted);
        done += LOT;
    } while (done < visible->size());
    return true;
}

void vqX11Window::lower() const { XLowerWindow(display_, window_); }

// A window can be mapped and still be marked as iconic by its manager, so both are checked. If the
// query fails, the zeroed attributes read as unmapped. Without a WM_STATE the map state alone
// decides.
bool vqX11Window::is_on_screen() const {
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display_, window_, &attributes);
    const std::vector<long> state = read_property(display_, window_, "WM_STATE");
    return attributes.map_state == IsViewable && (state.empty() || state[0] != IconicState);
}

bool vqX11Window::iconify() const {
    // Without a manager nobody would act on the request, so that case fails at once instead of
    // after the full wait.
    return has_window_manager() && XIconifyWindow(display_, window_, DefaultScreen(display_)) &&
           await([this] { return !is_on_screen(); });
}

bool vqX11Window::deiconify() const {
    // Mapping a window is how a client asks to leave the iconic state.
    XMapRaised(display_, window_);
    return await([this] { return is_on_screen(); });
}

vqRect vqX11Window::box() const {
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display_, window_, &attributes);
    vqPoint inner;
    Window child = None;
    // The position in the attributes is relative to the parent, which is usually the manager's
    // frame, so the inner corner is translated to the root instead. An inner corner at 105, 130 in
    // a frame 5 wide on the left and 30 high on top gives 100, 100.
    XTranslateCoordinates(display_, window_, attributes.root, 0, 0, &inner.x, &inner.y, &child);
    const vqWindowBorders borders = read_borders(display_, window_).value_or(vqWindowBorders{});
    return rect_at(inner - borders.corner(), {attributes.width, attributes.height});
}

// Relies on x11_let_request_errors_pass: asking about a destroyed window raises an error, and
// Xlib's own handler would end the process over it.
bool vqX11Window::is_gone() const {
    XWindowAttributes attributes = {};
    return XGetWindowAttributes(display_, window_, &attributes) == 0;
}

void vqX11Window::report_unmapped_if_gone() const {
    if (!is_gone())
        return;
    XEvent unmapped = {};
    unmapped.xunmap = {
        .type = UnmapNotify, .display = display_, .event = window_, .window = window_};
    // Goes to the head of the connection's local queue, so the next read finds it without waiting
    // for the server.
    XPutBackEvent(display_, &unmapped);
}

// Relative to the window's own corner, so it can be negative or larger than the window when the
// pointer is outside.
vqPoint vqX11Window::pointer_position() const {
    Window root = None;
    Window child = None;
    vqPoint on_root;
    vqPoint inside;
    unsigned buttons = 0;
    XQueryPointer(display_, window_, &root, &child, &on_root.x, &on_root.y, &inside.x, &inside.y,
                  &buttons);
    return inside;
}
