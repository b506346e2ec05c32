// A window of the desktop.
//
// Positions are those of the outer corner, borders included; sizes are those of the inner area.
// What the player does to a window never comes back as an event (host/window/input.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

// Never used for a second window.
enum class vqWindowId : uint32_t { None = 0 };

struct vqWindowBorders {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr vqPoint corner() const { return {left, top}; }
    constexpr vqSize around(vqSize inner) const {
        return {saturate_to_int32(int64_t{inner.width} + left + right),
                saturate_to_int32(int64_t{inner.height} + top + bottom)};
    }
};

// How a window or a screen stores a pixel. The masks apply to a 2- or 4-byte pixel as the
// processor loads it, and to a 3-byte pixel with its first byte lowest.
struct vqHostPixelFormat {
    int bytes_per_pixel = 4;
    uint32_t red_mask = 0xFF0000;
    uint32_t green_mask = 0xFF00;
    uint32_t blue_mask = 0xFF;

    friend bool operator==(const vqHostPixelFormat&, const vqHostPixelFormat&) = default;
};

struct vqHostSurface {
    uint8_t* pixels = nullptr; // null when there is none to be had
    vqSize size;
    ptrdiff_t pitch = 0;
    vqHostPixelFormat format;
    bool fresh = false; // nothing that was drawn before is left in it
};

// Words 0xAARRGGBB, in rows without gaps.
struct vqHostImage {
    vqSize size;
    std::vector<uint32_t> pixels;
};

struct vqWindowStyle {
    bool borderless = false;
    bool sizeable = false;
    bool movable = true;
    bool closable = true;

    friend bool operator==(vqWindowStyle, vqWindowStyle) = default;
};

// A mouse pointer.
class vqHostPointer {
public:
    virtual ~vqHostPointer() = default;
};

// Null when the desktop refuses the image.
std::shared_ptr<vqHostPointer> host_pointer_from_image(const vqHostImage& image, vqPoint hot_spot);
std::shared_ptr<vqHostPointer> host_busy_pointer();
std::shared_ptr<vqHostPointer> host_blank_pointer();

class vqHostWindow {
public:
    virtual ~vqHostWindow() = default;

    virtual vqWindowId id() const = 0;
    virtual vqWindowStyle style() const = 0;

    // Puts a new or minimised window on the screen.
    virtual void show(bool activate) = 0;

    // Makes the window an icon. When the user opens that, an IconOpened event comes.
    virtual void minimize() = 0;

    virtual void activate() = 0; // and raise
    virtual void lower() = 0;

    // Keeps the window in front of another, which must outlive it, or no longer when null.
    virtual void keep_above(const vqHostWindow* other) = 0;

    virtual void set_title(std::string_view title) = 0;
    virtual void set_icon(const vqHostImage& image) = 0;
    virtual void move(vqPoint position) = 0;
    virtual void resize(vqSize size) = 0;

    // Cuts the inner area down to these rectangles, or makes it whole again. False where windows
    // cannot be shaped.
    virtual bool set_shape(const std::optional<std::vector<vqRect>>& visible) = 0;

    // Where a press of the left button drags the window, and where it sizes it. Takes them over
    // without allocating.
    virtual void set_regions(std::vector<vqRect> drag, std::vector<vqRect> size) = 0;

    // Whether other programs may drop files on the window. Where it takes none, the desktop shows
    // a drag over it refused. A new window takes none.
    virtual void take_drops(bool wanted) = 0;

    // Null for the system's pointer.
    virtual void set_pointer(std::shared_ptr<vqHostPointer> pointer) = 0;

    // Relative to the inner area, also while the pointer is outside it.
    virtual vqPoint pointer_position() const = 0;
    virtual void move_pointer(vqPoint position) = 0;

    // Whether the next surface will be a fresh one.
    virtual bool surface_lost() const = 0;

    // The pixels to draw into, valid until the next call of anything else but present().
    virtual vqHostSurface surface() = 0;
    virtual void present(vqRect area) = 0;
};

// The window is not on the screen until it is shown. Null when the desktop refuses it.
std::unique_ptr<vqHostWindow> host_window_create(std::string_view title, vqRect box,
                                                 vqWindowStyle style);

// What the desktop puts around a window of this style.
vqWindowBorders host_window_borders(vqWindowStyle style);
