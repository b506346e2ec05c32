/*
 * Carries out the player's wishes for a window through SDL, and through X11 directly where SDL
 * offers too little or the window's true state is needed. Requests leave their mark in the
 * requested box, the known box and the flags for focus and icon. Events from SDL then pass through
 * handle(), which compares them with those marks and passes on what the player did not cause
 * itself. A size change also marks the drawing surface as lost, until surface() is called again.
 */
#include "base/text.h"
#include "host/window/sdl_window.h"

namespace {

using Type = vqHostEvent::Type;

// Under this key an SDL window keeps the address of its vqSdlWindow. A window without it makes
// with_id() return null.
constexpr const char* OWNER_KEY = "velquorin";

bool any_contains(const std::vector<vqRect>& regions, vqPoint point) {
    return std::ranges::any_of(regions, [point](vqRect region) { return region.contains(point); });
}

} // namespace

std::unique_ptr<vqHostWindow> host_window_create(std::string_view title, vqRect box,
                                                 vqWindowStyle style) {
    if (x11_connection_lost())
        return nullptr;
    // The box counts from the primary monitor, SDL from the whole desktop. With that monitor at x
    // = 1920, a box at 100 is created at 2020.
    const vqPoint corner = box.origin() + video_screen_origin();
    const uint32_t flags = SDL_WINDOW_HIDDEN | (style.borderless ? SDL_WINDOW_BORDERLESS : 0) |
                           (style.sizeable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(latin1_to_utf8(title).c_str(), corner.x, corner.y,
                                          box.width, box.height, flags);
    if (!window)
        return nullptr;
    return std::make_unique<vqSdlWindow>(window, box, style);
}

// SDL is given the object's address, for the window data and for the hit test, so the object must
// stay where it is until it is destroyed.
vqSdlWindow::vqSdlWindow(SDL_Window* window, vqRect box, vqWindowStyle style)
    : window_(window), x11_(vqX11Window::of(window)), style_(style), requested_(box), known_(box) {
    SDL_SetWindowData(window_, OWNER_KEY, this);
    if (style.borderless)
        SDL_SetWindowHitTest(window_, hit_test, this);
    if (x11_)
        x11_->restrict_to(style);
    take_drops(false);
}

// Without a server SDL would wait for ever to see the window mapped or unmapped. The player is
// stopping then, and leaves what SDL holds of its windows to the end of the process.
vqSdlWindow::~vqSdlWindow() {
    if (x11_connection_lost())
        return;
    if (x11_)
        x11_->report_unmapped_if_gone();
    SDL_DestroyWindow(window_);
    if (x11_)
        x11_->free_colormap();
}

vqSdlWindow* vqSdlWindow::with_id(uint32_t id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    return window ? static_cast<vqSdlWindow*>(SDL_GetWindowData(window, OWNER_KEY)) : nullptr;
}

// SDL waits to hear that a window that it shows was mapped, and one that another program has
// destroyed never is.
void vqSdlWindow::show(bool activate) {
    if (x11_connection_lost() || (x11_ && x11_->is_gone()))
        return;
    // Comes before SDL_ShowWindow, since a window manager decides about the focus as the window is
    // mapped.
    if (x11_)
        x11_->ask_for_focus(activate);
    // Cleared first, so that handle() treats the events that follow as those of an ordinary
    // window. SDL_ShowWindow below is still needed for a window that minimize() could only hide.
    if (std::exchange(is_icon_, false)) {
        if (x11_)
            x11_->deiconify();
        else
            SDL_RestoreWindow(window_);
        if (activate)
            this->activate();
    }
    SDL_ShowWindow(window_);
    // Set ahead of SDL's answer: after show(true), the FOCUS_GAINED that follows finds active_
    // already true and yields no event. Likewise known_ takes in wherever the window was placed,
    // so that is not reported as a move.
    active_ = activate;
    known_ = actual_box();
}

bool vqSdlWindow::fill_screen(const SDL_DisplayMode* mode) {
    is_screen_ = true;
    // Some window managers fill the screen only with what they may resize.
    if (x11_)
        x11_->restrict_to({.borderless = true, .sizeable = true});
    show(true);
    // The mode has to be set before the window goes fullscreen, which is when SDL switches to it.
    // A null mode keeps the desktop's own.
    if (mode && SDL_SetWindowDisplayMode(window_, mode) != 0)
        return false;
    if (SDL_SetWindowFullscreen(window_,
                                mode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return false;
    repaint();
    return true;
}

void vqSdlWindow::minimize() {
    // Set before the calls, so that the events they cause go to handle_as_icon().
    is_icon_ = true;
    if (!x11_)
        SDL_MinimizeWindow(window_);
    else if (!x11_->iconify())
        SDL_HideWindow(window_);
}

void vqSdlWindow::activate() {
    SDL_RaiseWindow(window_);
    // With no window manager, nobody else hands the keyboard to a raised window.
    if (x11_ && !x11_->has_window_manager())
        SDL_SetWindowInputFocus(window_);
}

void vqSdlWindow::lower() {
    if (x11_)
        x11_->lower();
}

void vqSdlWindow::keep_above(const vqHostWindow* other) {
    // The cast relies on `other` being a vqSdlWindow, and the dereference on its having an X11
    // window as this one does.
    if (x11_)
        x11_->set_transient_for(other ? &*static_cast<const vqSdlWindow*>(other)->x11_ : nullptr);
}

void vqSdlWindow::set_title(std::string_view title) {
    SDL_SetWindowTitle(window_, latin1_to_utf8(title).c_str());
}

void vqSdlWindow::set_icon(const vqHostImage& image) {
    // The temporary surface borrows the image's pixels and lasts for this call, which is enough
    // because SDL copies the icon.
    SDL_SetWindowIcon(window_, surface_of_image(image).get());
}

void vqSdlWindow::move(vqPoint position) {
    // X11 has 16-bit coordinates, and SDL gives some large numbers a meaning of their own.
    constexpr int32_t FARTHEST = 16000;
    position = {std::clamp(position.x, -FARTHEST, FARTHEST),
                std::clamp(position.y, -FARTHEST, FARTHEST)};
    // The clamped position is what counts as requested, so that follow_box() recognises the
    // answer: a move to 20000 is remembered as 16000.
    requested_ = rect_at(position, requested_.size());
    if (actual_box().origin() != position) {
        // SDL counts from the inner corner, by the borders that it has heard of so far.
        SDL_PumpEvents();
        vqPoint border;
        SDL_GetWindowBordersSize(window_, &border.y, &border.x, nullptr, nullptr);
        // With a left border of 4 and a top one of 24, an outer corner at (100, 50) puts the inner
        // one at (104, 74), before the monitor's origin is added.
        const vqPoint inner = position + border + video_screen_origin();
        SDL_SetWindowPosition(window_, inner.x, inner.y);
    }
    // Only the origin is renewed. A change of size that has not been reported yet still differs
    // from known_ and is found by follow_box().
    known_ = rect_at(actual_box().origin(), known_.size());
}

void vqSdlWindow::resize(vqSize size) {
    requested_ = rect_at(requested_.origin(), size);
    if (actual_box().size() != size) {
        SDL_PumpEvents(); // SDL restores the position that it knows
        SDL_SetWindowSize(window_, size.width, size.height);
        // Marked at once, without waiting for the size event, so that the next surface() already
        // counts as fresh.
        surface_lost_ = true;
    }
    known_ = actual_box();
}

bool vqSdlWindow::set_shape(const std::optional<std::vector<vqRect>>& visible) {
    // Without X11 only a whole window can be granted, or any shape where nobody sees it.
    return x11_ ? x11_->set_shape(visible) : !visible || video_is_headless();
}

void vqSdlWindow::set_regions(std::vector<vqRect> drag, std::vector<vqRect> size) {
    drag_regions_ = std::move(drag);
    size_regions_ = std::move(size);
}

void vqSdlWindow::take_drops(bool wanted) {
    if (x11_ && !x11_connection_lost())
        x11_->take_drops(wanted);
}

SDL_HitTestResult vqSdlWindow::hit_test(SDL_Window*, const SDL_Point* point, void* self) {
    const auto& window = *static_cast<const vqSdlWindow*>(self);
    // The drag regions are asked first, so a point in both kinds drags a movable window. Any other
    // press reaches the player as usual.
    if (window.style_.movable && any_contains(window.drag_regions_, {point->x, point->y}))
        return SDL_HITTEST_DRAGGABLE;
    if (window.style_.sizeable && any_contains(window.size_regions_, {point->x, point->y}))
        return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    return SDL_HITTEST_NORMAL;
}

void vqSdlWindow::set_pointer(std::shared_ptr<vqHostPointer> pointer) {
    pointer_ = std::static_pointer_cast<vqSdlPointer>(std::move(pointer));
    // If the pointer is elsewhere, the change waits for the ENTER event.
    if (SDL_GetMouseFocus() == window_)
        apply_pointer();
}

// SDL has one cursor for all windows, so it changes as the pointer enters each.
void vqSdlWindow::apply_pointer() const {
    SDL_SetCursor(pointer_ ? pointer_->cursor.get() : SDL_GetDefaultCursor());
}

vqPoint vqSdlWindow::pointer_position() const {
    return x11_ ? x11_->pointer_position() : pointer_position_;
}

void vqSdlWindow::move_pointer(vqPoint position) {
    // Keeps the unclamped position, while SDL gets one that fits X11's 16 bits: 40000 is kept, and
    // the warp goes to 32767.
    pointer_position_ = position;
    if (!video_is_headless())
        SDL_WarpMouseInWindow(window_, std::clamp<int32_t>(position.x, INT16_MIN, INT16_MAX),
                              std::clamp<int32_t>(position.y, INT16_MIN, INT16_MAX));
}

vqHostSurface vqSdlWindow::surface() {
    const bool fresh = std::exchange(surface_lost_, false);
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return {};
    const SDL_PixelFormat& format = *surface->format;
    return {static_cast<uint8_t*>(surface->pixels),
            {surface->w, surface->h},
            surface->pitch,
            {format.BytesPerPixel, format.Rmask, format.Gmask, format.Bmask},
            fresh};
}

void vqSdlWindow::present(vqRect area) {
    // SDL refuses the update once a resize has made the surface invalid, so surface() must have
    // been called since.
    const SDL_Rect rect = {area.x, area.y, area.width, area.height};
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
}

void vqSdlWindow::repaint() {
    if (is_screen_)
        surface(); // a fresh one is black, which is all that a screen shows
    // A lost surface holds nothing that the player has drawn, so there is nothing to put back.
    if (!surface_lost_)
        SDL_UpdateWindowSurface(window_);
}

vqRect vqSdlWindow::actual_box() const {
    if (x11_)
        return x11_->box().moved_by(-video_screen_origin());
    vqSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    // Without X11 the position is not asked for, and the requested one stands in. follow_box()
    // therefore finds no moves there, only new sizes.
    return rect_at(requested_.origin(), size);
}

// Events can be stale, so the window itself is asked. A change to what the player requested is the
// late answer to that request.
std::optional<vqHostEvent> vqSdlWindow::follow_box() {
    const vqRect before = std::exchange(known_, actual_box());
    const bool resized = known_.size() != before.size() && known_.size() != requested_.size();
    const bool moved = known_.origin() != before.origin() && known_.origin() != requested_.origin();
    if (!resized && !moved)
        return {};
    // The user's box becomes the requested one, or a way back would go unnoticed: dragged from 300
    // wide to 400 and then to 300 again, the second change would look like the answer to the old
    // request. When size and position change together, one Resized event carries both.
    requested_ = known_;
    return vqHostEvent{resized ? Type::Resized : Type::Moved, id(), known_.origin(), known_.size()};
}

std::optional<vqHostEvent> vqSdlWindow::handle_as_icon(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_CLOSE)
        return vqHostEvent{Type::QuitRequested};
    const bool may_be_back =
        event.event == SDL_WINDOWEVENT_RESTORED || (x11_ && event.event == SDL_WINDOWEVENT_EXPOSED);
    // An expose event alone does not prove that the icon was opened, so X11 is asked as well.
    // is_icon_ stays set until show() is called.
    if (may_be_back && (!x11_ || x11_->is_on_screen()))
        return vqHostEvent{Type::IconOpened, id()};
    return {};
}

std::optional<vqHostEvent> vqSdlWindow::handle(const SDL_WindowEvent& event) {
    // Stands before the branch for icons, so that a size change is noted for them too.
    if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        surface_lost_ = true;
    if (is_icon_)
        return handle_as_icon(event);

    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        repaint();
        return {};
    case SDL_WINDOWEVENT_ENTER:
        apply_pointer();
        return {};
    case SDL_WINDOWEVENT_LEAVE: // no motion is reported from outside
        return vqHostEvent{Type::PointerMoved, id(), pointer_position()};
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return follow_box();
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        const bool gained = event.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        if (std::exchange(active_, gained) == gained)
            return {};
        return vqHostEvent{gained ? Type::Activated : Type::Deactivated, id()};
    }
    case SDL_WINDOWEVENT_CLOSE:
        // The player's screen asks to quit whatever its style says. Elsewhere a window that is not
        // closable swallows the request.
        if (is_screen_)
            return vqHostEvent{Type::QuitRequested};
        if (style_.closable)
            return vqHostEvent{Type::CloseRequested, id()};
        return {};
    default:
        return {};
    }
}
