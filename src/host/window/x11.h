// What SDL has no call for, done with Xlib on SDL's own connection. Coordinates are the root
// window's.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/window/window.h"

struct _XDisplay;

class vqX11Connection {
public:
    explicit vqX11Connection(_XDisplay* display) : display_(display) {}

    int descriptor() const;
    bool has_window_manager() const;

    // Xlib ends the process from inside whichever call finds that the server has gone, and the
    // windows that exit destroys then wait for the server for ever. After this call the loss of
    // this connection says so on standard error and stops the player as the break signal does.
    void stop_on_loss() const;

    // Asks the window manager what it would put around a window.
    vqWindowBorders estimate_borders(bool sizeable) const;

    std::optional<vqHostImage> grab(vqRect area) const;

protected:
    _XDisplay* display_;
};

// Xlib ends the process on an error in any request. Another program can take a window away
// between two requests about it, as the window manager destroys the frame of a window that is
// unmapped while SDL asks where the frame lies. After this call such a request does nothing, as it
// would for a window that is gone. SDL hands an error on to the handler that it found when its
// video opened, after putting the screen's mode back: so this is called before and after.
void x11_let_request_errors_pass();

// A connection has found its server gone. Nothing may wait for an answer from there any more:
// SDL would wait for ever to see a window mapped or unmapped.
bool x11_connection_lost();

class vqX11Window : public vqX11Connection {
public:
    // Nothing when SDL does not run on X11.
    static std::optional<vqX11Window> of(SDL_Window* window);

    unsigned long number() const { return window_; }

    // These two count when the window is next mapped.
    void restrict_to(vqWindowStyle style) const;
    void ask_for_focus(bool wanted) const;

    void set_transient_for(const vqX11Window* other) const;
    void take_drops(bool wanted) const;
    bool set_shape(const std::optional<std::vector<vqRect>>& visible) const;
    void lower() const;

    // Both wait a moment for the window manager. False when it has not obeyed by then.
    bool iconify() const;
    bool deiconify() const;
    bool is_on_screen() const;

    vqRect box() const; // the outer corner and the inner size
    vqPoint pointer_position() const;

    // Whether another program has destroyed the window.
    bool is_gone() const;

    // SDL waits to hear that a window that it destroys was unmapped. A window that another program
    // has destroyed never is, so this says it was, to be called just before.
    void report_unmapped_if_gone() const;

    // SDL makes a colormap for each window and leaves it in the server when it destroys the window,
    // where it takes tens of kilobytes. To be called once SDL has destroyed the window.
    void free_colormap() const;

private:
    vqX11Window(_XDisplay* display, unsigned long window);

    unsigned long window_;
    unsigned long colormap_;          // the window's own, or None when it has the screen's
    std::vector<long> drop_protocol_; // the version of the drop protocol that SDL announced
};
