// A display is the place that a script draws into: a background picture, the buffers in which its
// scene is put together and, while it is open, a window.
//
// What a script can ask of a display is its vqDisplaySetup, a plain value that reconfiguration
// copies and compares; the window is built from it anew each time it opens. The rest of the record
// is what the display owns. One display is current, and every drawing command goes to the current
// output target: the picture which that display shows or, while something is selected or double
// buffering is on, a node that stands for it.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "display/bitmap/picture.h"
#include "display/input_state.h"
#include "display/window/window.h"
#include "platform/event_queue.h"
#include "runtime/applet_config.h"
#include "runtime/object_list.h"
#include "runtime/object_type.h"
#include "runtime/reference.h"

struct vqBGPic;
struct vqPointerImage;

using vqDamageList = std::vector<vqRect>;

// As a coordinate of a display: stay where you are.
constexpr int32_t KEEPPOSITION = 100000;

// As a coordinate of a display: stay if the size stays, else go to the centre.
constexpr int32_t POSITION_NOT_GIVEN = 99999;

// Scripts see the numbers of these two.
enum class vqDisplayState { Closed, Open, Minimized };
enum class vqScaleMode { None, Auto, Layer };

enum class vqDoubleBuffering { Off, On, Suspended /* by a selection */ };

// The handler slots of a display.
enum class vqDisplayEvent {
    KeyDown,
    KeyUp,
    MouseMove,
    CloseWindow,
    MoveWindow,
    SizeWindow,
    ActiveWindow,
    InactiveWindow,
    HideWindow,
    ShowWindow,
    MouseDown,
    MouseUp,
    RightMouseDown,
    RightMouseUp,
    WheelDown,
    WheelUp,
    ModeSwitch,
    DropFile,
    ClipboardChange,
    MidMouseDown,
    MidMouseUp,
};
constexpr size_t DISPLAY_EVENT_COUNT = 21;

struct vqTextCursor {
    int32_t x = 0;
    int32_t y = 0;
    int32_t left_margin = 0;
    int32_t right_margin = 0;
};

// What a selection puts aside.
struct vqSelectState {
    vqTextCursor cursor;
    bool layers_on = false;
};

struct vqDisplaySetup {
    // Of the window's outer corner. Special positions are resolved when it opens.
    vqPoint position = {DEFAULT_POSITION, DEFAULT_POSITION};
    vqSize size = {640, 480}; // inside the window's borders
    uint32_t colour = 0;      // of the picture that a display without one is given
    uint32_t flags = 0;       // vqDisplayFlag
    std::string title = "Velquorin";
    // Where the user drags a borderless window, and sizes it. None means the default one.
    std::vector<vqRect> drag_regions;
    std::vector<vqRect> size_regions;
    vqSize scale_size; // counts only when both sides are set

    bool has(vqDisplayFlag flag) const { return (flags & flag) != 0; }
    void set(uint32_t flag, bool on) { flags = on ? flags | flag : flags & ~flag; }

    bool smooth_scale() const { return has(DISPLAY_SMOOTH_SCALE); }
    vqScaleMode scale_mode() const {
        return has(DISPLAY_AUTO_SCALE)    ? vqScaleMode::Auto
               : has(DISPLAY_LAYER_SCALE) ? vqScaleMode::Layer
                                          : vqScaleMode::None;
    }

    // A mode is in force only together with a scale size.
    bool auto_scaling() const { return has(DISPLAY_AUTO_SCALE) && !scale_size.empty(); }
    bool layer_scaling() const { return has(DISPLAY_LAYER_SCALE) && !scale_size.empty(); }
    bool scaling() const { return auto_scaling() || layer_scaling(); }
};

struct vqDisplay : vqListedObject, vqDisplaySetup {
    vqDisplayState state = vqDisplayState::Closed;
    bool active = false;    // has the input focus, or is to get it when it opens again
    bool backdrop = false;  // "private1": fills the screen behind the script's displays
    bool auxiliary = false; // "private3": is hidden together with the last display of the script
    vqDisplayWindow window;

    // The scene.
    vqBGPic* bgpic = nullptr;            // the shown one; never null in a listed display
    std::weak_ptr<vqBGPic> own_bgpic;    // the one that was made for this display, if any
    std::shared_ptr<vqBitmap> buffer;    // the picture without layers and sprites
    std::shared_ptr<vqBitmap> composite; // with them; both have the picture's current size
    bool layers_on = false;
    vqDamageList damage; // repaints that a selection in layer mode has put off

    // Shown size ÷ script size.
    double scale_x = 1.0;
    double scale_y = 1.0;
    vqPicture scaled_shape; // under auto scaling, the picture's mask and alpha at the scale size

    // Where drawing goes: to the Display itself, into new layers of a BGPic, or into `output`'s
    // Mask, AlphaChannel or bitmap. The last is called Brush, whoever's bitmap it is.
    vqObjectType output_kind = vqObjectType::Display;
    vqPicture output;
    std::shared_ptr<vqBGPic> selection_node;
    std::optional<vqSelectState> saved_select_state;

    vqDoubleBuffering double_buffering = vqDoubleBuffering::Off;
    std::shared_ptr<vqBGPic> double_buffer_node;
    std::shared_ptr<vqBitmap> front_buffer;
    std::shared_ptr<vqBitmap> back_buffer;

    vqTextCursor cursor;
    std::vector<int32_t> tab_stops; // ascending

    vqPointerImage* pointer = nullptr; // null for the system's
    bool pointer_hidden = false;

    vqDisplayInput input;
    std::array<vqCallback, DISPLAY_EVENT_COUNT> handlers;

    bool is_open() const { return state == vqDisplayState::Open; }
    bool is_scripts_own() const { return !backdrop && !auxiliary; }
    vqCallback& handler(vqDisplayEvent event) { return handlers[static_cast<size_t>(event)]; }
    const vqCallback& handler(vqDisplayEvent event) const {
        return handlers[static_cast<size_t>(event)];
    }

    // For a picture of this script size.
    std::pair<double, double> scale_factors_for(vqSize script_size) const {
        return {static_cast<double>(scale_size.width) / script_size.width,
                static_cast<double>(scale_size.height) / script_size.height};
    }
    void set_scale_factors(vqSize script_size) {
        std::tie(scale_x, scale_y) = scale_factors_for(script_size);
    }
};

// Both are null until the first display has opened, and never afterwards.
struct vqCurrentOutput {
    vqDisplay* display = nullptr;
    vqBGPic* target = nullptr;
};

inline vqCurrentOutput current_output;

// Backdrops come first, the others in the order of their creation.
vqObjectList<vqDisplay>& display_list();

vqResult<vqDisplay*> display_find(vqObjectId id);

// The display that shows this picture, if one does.
vqDisplay* display_showing(const vqBGPic& bgpic);

// Whether there is no other display, a backdrop aside.
bool display_is_only_display(const vqDisplay& display);

// Makes the display current, ending a selection of the one that was.
void display_select(vqDisplay& display, bool activate);

// Refuses the current display, one that a command is still working on, and one that has
// asynchronous draws.
vqError display_free(vqDisplay& display);

// The current display, locked for a command that may run script code before it is done with it:
// the display stays the one that the command acts on, whichever the script selects meanwhile.
vqObjectLock<vqDisplay> display_lock_current();

// Puts the text cursor and the layer switch aside, unless they are already, for a selection that
// is `width` wide. Layers go off unless they are to be kept.
void display_push_select_state(vqDisplay& display, bool keep_layers, int32_t width);

// Brings them back, if they were put aside.
void display_pop_select_state(vqDisplay& display);

// The top left corner, with the margins at the edges of something `width` wide.
constexpr vqTextCursor text_cursor_home(int32_t width) { return {.right_margin = width - 1}; }

// Repaints the whole display from its picture, layers and sprites, or shows the front buffer.
void display_refresh(vqDisplay& display);
