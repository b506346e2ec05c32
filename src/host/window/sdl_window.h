// The window as the files of this folder know it. Nothing outside includes this.
#pragma once

#include <SDL.h>

#include <utility>

#include "host/window/input.h"
#include "host/window/window.h"
#include "host/window/x11.h"

struct vqSdlPointer : vqHostPointer {
    // Null where there is no screen to show it on.
    std::unique_ptr<SDL_Cursor, decltype(&SDL_FreeCursor)> cursor{nullptr, SDL_FreeCursor};
};

class vqSdlWindow : public vqHostWindow {
public:
    // Takes `window` over.
    vqSdlWindow(SDL_Window* window, vqRect box, vqWindowStyle style);
    ~vqSdlWindow() override;

    // Null when the window is gone, or is none of ours.
    static vqSdlWindow* with_id(uint32_t id);

    vqWindowId id() const override { return vqWindowId{SDL_GetWindowID(window_)}; }
    vqWindowStyle style() const override { return style_; }
    void show(bool activate) override;
    void minimize() override;
    void activate() override;
    void lower() override;
    void keep_above(const vqHostWindow* other) override;
    void set_title(std::string_view title) override;
    void set_icon(const vqHostImage& image) override;
    void move(vqPoint position) override;
    void resize(vqSize size) override;
    bool set_shape(const std::optional<std::vector<vqRect>>& visible) override;
    void set_regions(std::vector<vqRect> drag, std::vector<vqRect> size) override;
    void take_drops(bool wanted) override;
    void set_pointer(std::shared_ptr<vqHostPointer> pointer) override;
    vqPoint pointer_position() const override;
    void move_pointer(vqPoint position) override;
    bool surface_lost() const override { return surface_lost_; }
    vqHostSurface surface() override;
    void present(vqRect area) override;

    // Makes the window the player's own screen.
    bool fill_screen(const SDL_DisplayMode* mode);

    // Acts on what SDL says of the window, and tells what of it was the user's doing.
    std::optional<vqHostEvent> handle(const SDL_WindowEvent& event);
    void note_pointer(vqPoint position) { pointer_position_ = position; }

private:
    static SDL_HitTestResult hit_test(SDL_Window*, const SDL_Point* point, void* self);

    vqRect actual_box() const;
    std::optional<vqHostEvent> follow_box();
    std::optional<vqHostEvent> handle_as_icon(const SDL_WindowEvent& event);
    void repaint();
    void apply_pointer() const;

    SDL_Window* window_;
    std::optional<vqX11Window> x11_;
    vqWindowStyle style_;
    vqRect requested_; // the box that the player last asked for
    vqRect known_;     // the box that the window last had
    std::vector<vqRect> drag_regions_;
    std::vector<vqRect> size_regions_;
    std::shared_ptr<vqSdlPointer> pointer_;
    vqPoint pointer_position_;
    bool active_ = false;
    bool is_icon_ = false;
    bool is_screen_ = false;
    bool surface_lost_ = true;
};

// Windows exist, and nobody can see them.
bool video_is_headless();

bool video_is_x11();

// Where the screen lies among the desktop's monitors.
vqPoint video_screen_origin();

using vqSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Shares the image's pixels.
vqSurfacePtr surface_of_image(const vqHostImage& image);

// Drops the events that nobody has fetched.
void input_reset();

// Frees the pointers that the windows share.
void pointer_reset();
