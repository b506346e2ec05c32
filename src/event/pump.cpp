/*
 * Reads the desktop's messages and turns them into input state, queued events and requests. A run
 * has two stages: the messages are taken one by one, with changes to windows only noted per
 * display, and then each display's requests are tested for a reason to quit and carried out.
 * Events are queued in the first stage, so most are in the queue before the window has changed.
 * The script's callbacks are not called from here; they get the queued events later. Presenting
 * comes last, when the windows have their new state.
 */
#include "event/pump.h"

#include "base/scope.h"
#include "display/mode_switch.h"
#include "display/resize.h"
#include "display/screen.h"
#include "host/paths.h"
#include "host/signals.h"
#include "platform/services.h"
#include "vm/embedder.h"

namespace {

using Type = vqHostEvent::Type;

// With Ctrl held, the C key arrives as this control character and not as a letter with a
// qualifier.
constexpr uint8_t CTRL_C = 3;
// Only the small letter matches in take_shortcut.
constexpr uint8_t HIDE_KEY = 'h';

// What one pump's messages ask of a display. It is carried out when they have all been read.
struct Requests {
    bool hide = false;
    bool show = false;
    bool close = false;
    bool switch_mode = false;
    bool left_clicked = false;
    bool escape = false; // was the last key
    // The latest size the desktop reported, or nothing if there was no resize in this run.
    std::optional<vqSize> size;
};

// A character wins over a special key. A key that has neither gets no id, and take_key then queues
// no event for it.
std::optional<int32_t> key_id(vqHostKey key) {
    if (plat_is_graph_char(key.character))
        return key.character;
    if (key.special != vqSpecialKey::None)
        return static_cast<int32_t>(key.special);
    return std::nullopt;
}

vqEventType event_type_of(vqMouseButton button) {
    return button == vqMouseButton::Left    ? vqEventType::LeftButton
           : button == vqMouseButton::Right ? vqEventType::RightButton
                                            : vqEventType::MiddleButton;
}

// The backdrop hands the focus on to the first display in front of it.
void pass_on_focus() {
    for (vqDisplay& display : display_list().all())
        if (!display.backdrop)
            return display_activate_window(display);
}

// The drop only counts where the script asks for drops.
void take_drop(vqDisplay& display, const vqHostEvent& message) {
    // Without a handler the drop is discarded here, before its paths are converted and copied into
    // an event.
    if (!display.handler(vqDisplayEvent::DropFile))
        return;
    vqEvent event = {vqEventType::FilesDropped, &display, message.position};
    for (const std::string& path : message.files)
        event.files.push_back(host_name_of(path));
    event_queue_put(std::move(event));
}

// The player cannot fail here, so a change that does not succeed is left undone.
void carry_out(vqDisplay& display, const Requests& requests) {
    // With both a hide and a show noted in one run, the show is carried out last.
    if (requests.hide)
        std::ignore = display_iconify(display, true);
    if (requests.show)
        std::ignore = display_iconify(display, false);
    // Escape sends the backdrop behind the other windows. It must be open, as a closed display may
    // have no window to lower.
    if (requests.escape && display.backdrop && display.is_open())
        display.window.host->lower();
    if (requests.switch_mode) {
        std::ignore = display_switch_mode(!display_on_own_screen(), display.size);
        event_queue_put({vqEventType::ModeSwitched, &display});
    }
    if (requests.size)
        std::ignore = display_follow_window(display, *requests.size);
}

bool asks_to_quit(vqDisplay& display, const Requests& requests) {
    // A click can be pressed and released within one run, and the button is up again when this is
    // asked. left_clicked remembers the press; is_down covers a button that is still held from an
    // earlier run.
    const bool left = requests.left_clicked || display.input.button(vqMouseButton::Left).is_down();
    return (left && event_quit_keys.left_button) || (requests.escape && event_quit_keys.escape) ||
           (requests.close && !display.input.close_handled);
}

// One run of the pump.
class Pump {
public:
    void run();

private:
    Requests& requests_of(const vqDisplay& display);

    void hide(vqDisplay& display);
    void hide_all();
    void show_all();
    void close_all();

    void take(const vqHostEvent& message);
    void take_for(vqDisplay& display, const vqHostEvent& message);
    void take_button(vqDisplay& display, const vqHostEvent& message);
    void take_key(vqDisplay& display, vqHostKey key, bool pressed);
    bool take_shortcut(vqDisplay& display, vqHostKey key);

    std::vector<std::pair<vqObjectId, Requests>> requests_;
};

// Adds an entry with nothing requested when the display has none yet. That can move the vector's
// elements, so use the returned reference at once and do not keep it across another call.
Requests& Pump::requests_of(const vqDisplay& display) {
    for (auto& [id, requests] : requests_)
        if (id == display.id)
            return requests;
    return requests_.emplace_back(display.id, Requests{}).second;
}

void Pump::hide(vqDisplay& display) {
    event_queue_put({vqEventType::Hidden, &display});
    requests_of(display).hide = true;
}

void Pump::hide_all() {
    for (vqDisplay& display : display_list().all())
        if (display.is_open())
            hide(display);
}

void Pump::show_all() {
    // A display stays Minimized until carry_out, so its state alone would let a second IconOpened
    // in the same run queue Shown again. The exchange returns the old flag and lets only the first
    // through.
    for (vqDisplay& display : display_list().all())
        if (display.state == vqDisplayState::Minimized &&
            !std::exchange(requests_of(display).show, true))
            event_queue_put({vqEventType::Shown, &display});
}

void Pump::close_all() {
    for (vqDisplay& display : display_list().all()) {
        // Displays that are not open get no event but are marked all the same, so a request to
        // quit also works when no window is open.
        if (display.is_open())
            event_queue_put({vqEventType::CloseRequested, &display});
        requests_of(display).close = true;
    }
}

void Pump::take_button(vqDisplay& display, const vqHostEvent& message) {
    // The backdrop's clicks end here: they change no button state, queue no event and cannot count
    // as a left click that quits.
    if (display.backdrop)
        return pass_on_focus();
    display.input.button(message.button).set(message.pressed);
    if (message.pressed && message.button == vqMouseButton::Left)
        requests_of(display).left_clicked = true;
    event_queue_put({event_type_of(message.button), &display, message.position, message.pressed});
}

// The release of a key while a command key is held. True when the script is not to hear of it.
bool Pump::take_shortcut(vqDisplay& display, vqHostKey key) {
    // An open requester blocks the mode switch and the hiding, but the key is still kept from the
    // script.
    const bool busy = display.input.requester_open;
    if (key.special == vqSpecialKey::Return) {
        if (!busy && !display.has(DISPLAY_NO_MODE_SWITCH) && display_is_only_display(display))
            requests_of(display).switch_mode = true;
        return true;
    }
    // Where hiding is switched off, the key is an ordinary one and goes on to the script.
    if (key.character != HIDE_KEY || display.has(DISPLAY_NO_HIDE))
        return false;
    if (busy)
        return true;
    hide(display);
    // When no other open display of the script remains, the displays that are not the script's own
    // are hidden along with this one. They get the request without a Hidden event.
    const bool is_last = std::ranges::none_of(display_list().all(), [&](const vqDisplay& other) {
        return &other != &display && other.is_open() && other.is_scripts_own();
    });
    for (const vqDisplay& other : display_list().all())
        if (is_last && !other.is_scripts_own())
            requests_of(other).hide = true;
    return true;
}

void Pump::take_key(vqDisplay& display, vqHostKey key, bool pressed) {
    // Each key message overwrites the flag, press or release. Escape followed by another key in
    // the same run therefore leaves it false.
    requests_of(display).escape = key.special == vqSpecialKey::Escape;
    if (!pressed) {
        // The release is noted before the returns below, or a key taken as a shortcut or without
        // an id would stay down. It goes by the physical key, as the character can differ between
        // press and release when a qualifier changes in between.
        display.input.keys.release(key.physical);
        if (key.qualifiers & QUALIFIER_COMMAND && take_shortcut(display, key))
            return;
    }
    if (key.character == CTRL_C && event_quit_keys.ctrl_c)
        rt_quit_flag = true;
    const std::optional<int32_t> id = key_id(key);
    if (!id)
        return;
    if (pressed)
        display.input.keys.press(key.physical, *id);
    event_queue_put({.type = vqEventType::Key,
                     .owner = &display,
                     .pressed = pressed,
                     .key = *id,
                     .qualifiers = key.qualifiers});
}

void Pump::take_for(vqDisplay& display, const vqHostEvent& message) {
    switch (message.type) {
    case Type::Button:
        return take_button(display, message);
    case Type::Key:
        return take_key(display, message.key, message.pressed);
    case Type::FilesDropped:
        return take_drop(display, message);
    case Type::WheelUp:
        return event_queue_put({vqEventType::WheelUp, &display, message.position});
    case Type::WheelDown:
        return event_queue_put({vqEventType::WheelDown, &display, message.position});
    case Type::PointerMoved:
        // Moves are not queued. Only their time is noted, and event_notify_pointer_move reads the
        // position itself.
        return display.input.note_pointer_move(host_now());
    case Type::Moved:
        // Dragging the left or top edge changes both size and position. A move that follows a
        // resize in the same run is recorded but queues no event of its own.
        if (!requests_of(display).size)
            event_queue_put({vqEventType::Moved, &display});
        return display_note_moved(display, message.position);
    case Type::Resized:
        // A display that scales keeps its size as far as the script can tell.
        if (display.scale_mode() == vqScaleMode::None)
            event_queue_put({vqEventType::Resized, &display});
        // A later resize in the run replaces the size, so the display is adapted once, to the last
        // one.
        requests_of(display).size = message.size;
        return display_note_moved(display, message.position);
    case Type::Activated:
        display.active = true;
        return event_queue_put({vqEventType::Activated, &display});
    case Type::Deactivated:
        display.active = false;
        // Once the focus is gone, the releases go to another window, and keys held at this moment
        // would seem to be down for good.
        display.input.keys.release_all();
        return event_queue_put({vqEventType::Deactivated, &display});
    case Type::CloseRequested:
        requests_of(display).close = true;
        return event_queue_put({vqEventType::CloseRequested, &display});
    default:
        return;
    }
}

void Pump::take(const vqHostEvent& message) {
    // The first three types concern the program as a whole and are handled without looking for a
    // display. A message for a window that belongs to no display is dropped.
    if (message.type == Type::IconOpened)
        show_all();
    else if (message.type == Type::QuitRequested)
        close_all();
    else if (message.type == Type::ClipboardChanged)
        event_clipboard_changed();
    else if (vqDisplay* display = display_of_window(message.window))
        take_for(*display, message);
}

void Pump::run() {
    const vqVisibilityRequest visibility = host_take_visibility_request();
    if (visibility == vqVisibilityRequest::Hide)
        hide_all();
    else if (visibility == vqVisibilityRequest::Show)
        show_all();
    while (const std::optional<vqHostEvent> message = host_next_event())
        take(*message);

    // A mode switch replaces the backdrop, which is earlier in the list than whoever asks for one.
    for (vqDisplay& display : display_list().all()) {
        // This is done for displays without requests too, since a held left button can end the
        // program without a new message. The copy stays valid if the vector grows.
        const Requests requests = requests_.empty() ? Requests{} : requests_of(display);
        // The flag is only ever raised here, which keeps a Ctrl-C that take_key has seen.
        rt_quit_flag |= asks_to_quit(display, requests);
        carry_out(display, requests);
    }
    display_present_due();
}

} // namespace

void event_pump() {
    // Rebuilding a window must not start on the next messages.
    static bool running = false;
    // A nested call returns with the messages left where they are, for the outer run or a later
    // one to take.
    if (running)
        return;
    const vqOverride guard(running, true);
    Pump().run();
}

void event_clipboard_changed() {
    for (vqDisplay& display : display_list().all())
        if (display.handler(vqDisplayEvent::ClipboardChange))
            event_queue_put({vqEventType::ClipboardChanged, &display});
}
