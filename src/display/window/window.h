// The window of an open display, and what it shows.
//
// Nothing draws on the screen itself. A window's contents are a bitmap in the bitmaps' own format,
// and whoever changes them says where. The changed part is converted and presented once a refresh
// at most, and always before the player waits or reads the screen. A buffer that is to be shown
// scaled is only noted, so it is scaled once a presented frame, however often it is drawn into.
#pragma once

#include <memory>
#include <optional>

#include "base/error.h"
#include "base/geometry.h"
#include "display/bitmap/picture.h"
#include "host/clock.h"
#include "host/window/window.h"

struct vqBGPic;
struct vqDisplay;

class vqWindowContents {
public:
    // Black. An empty size gives the memory back.
    void reset(vqSize size);

    // The contents, for a caller that is about to change `area`. Null while there is no window.
    vqBitmap* change(vqRect area) {
        if (scaled_.source) [[unlikely]]
            settle();
        dirty_ = rect_unite(dirty_, rect_intersect(area, rect_of(size_)));
        return bitmap_.get();
    }

    // The contents, to look at. Null while there is no window.
    const vqBitmap* read() { return change({}); }

    // Replaces the contents by `source` scaled to `size`. It is read when they are next needed.
    void show_scaled(std::shared_ptr<const vqBitmap> source, vqSize size, bool smooth);

    vqSize size() const { return size_; }
    bool changed() const { return !dirty_.empty(); }
    void present(vqHostWindow& window);

private:
    struct Scaled {
        std::shared_ptr<const vqBitmap> source;
        vqSize size;
        bool smooth = false;
    };

    void settle();

    std::shared_ptr<vqBitmap> bitmap_;
    vqSize size_;
    vqRect dirty_;
    Scaled scaled_;
};

struct vqDisplayWindow {
    std::unique_ptr<vqHostWindow> host; // exactly while the display is open
    vqWindowContents contents;
    vqWindowBorders borders;              // all 0 for a borderless display
    vqTime last_frame_time{};             // the frame-rate limit measures from it
    std::optional<vqPoint> user_position; // where the user last put it
    bool activate_on_restore = false;
};

// A window that has been built for a display, and is not yet its window.
struct vqNewWindow {
    std::unique_ptr<vqHostWindow> host;
    vqWindowContents contents;
    vqWindowBorders borders;
    vqPoint position; // resolved
    bool activate = false;
    bool reused = false; // a minimised window, which is yet to be given its place
};

// Builds a window from the display's setup, to show `shown`. The display and any window that it
// has stay as they are, so a failure changes nothing. A minimised `spare` is
// used in place of a new window if it has the right style.
vqResult<vqNewWindow> display_build_window(const vqDisplay& display, const vqBGPic& shown,
                                           bool activate, std::unique_ptr<vqHostWindow> spare = {});

// Puts the new window on the screen in the place of the display's own, if it has one. A failure
// changes nothing. The window is black until the display is refreshed.
void display_take_window(vqDisplay& display, vqNewWindow window);

// Builds the window from the display's setup and paints it. A failure leaves the display closed.
vqError display_open(vqDisplay& display, bool activate, std::unique_ptr<vqHostWindow> spare = {});

// Closes the window, if there is one, and lets go of keys and buttons.
void display_close(vqDisplay& display);

// Lets other programs drop files on the display's window while it has a handler for them.
void display_update_drops(vqDisplay& display);

// The user has dragged the window here, perhaps partly off the screen.
void display_note_moved(vqDisplay& display, vqPoint position);

// Gives an open display's window the input focus and raises it.
void display_activate_window(vqDisplay& display);

// Shows the whole of `source` at the scale size of an open display.
void display_show_scaled(vqDisplay& display, const vqBitmap& source);

// The display whose window a host event came from; null when that window is gone.
vqDisplay* display_of_window(vqWindowId window);

// Presents whatever has changed in any window. The waits do this before they sleep.
void display_present_all();

// The same, unless that was last done less than a refresh ago: for a script that never waits.
void display_present_due();
