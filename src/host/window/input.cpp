/*
 * Turns SDL's events into vqHostEvent records and queues them until they are taken one by one.
 * Both host_next_event, once its queue is empty, and host_events_arrived call collect, which pumps
 * SDL and hands what it finds to translate; the functions that calls build the records and pass
 * them to put. They share one global Input without a lock, so all of this belongs to one thread.
 * Its keyboard matches releases to presses, so key events must be translated in the order they
 * came.
 */
#include "host/window/input.h"

#include <deque>

#include "host/window/keyboard.h"
#include "host/window/sdl_window.h"

namespace {

using Type = vqHostEvent::Type;

struct Input {
    std::deque<vqHostEvent> events;
    bool unannounced = false;
    vqKeyboard keyboard;
    std::vector<std::string> dropped_files; // of the drop in progress

    // Without allocating, since it is part of the shut-down: a fresh queue would take memory.
    void clear() {
        events.clear();
        unannounced = false;
        keyboard = {};
        dropped_files.clear();
    }
};

Input input;

void put(vqHostEvent event) {
    // Of a run of moves or sizes only the last matters.
    const bool continuous = event.type == Type::PointerMoved || event.type == Type::Moved ||
                            event.type == Type::Resized;
    // Only the newest queued event is compared, so the order around clicks and keys holds: move,
    // move, button, move becomes move, button, move.
    if (continuous && !input.events.empty() && input.events.back().type == event.type &&
        input.events.back().window == event.window)
        input.events.pop_back();
    input.events.push_back(std::move(event));
    input.unannounced = true;
}

bool take_event(SDL_Event& event) {
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

// The text of a key press is the event after it.
std::string take_typed_text() {
    SDL_Event next;
    // Peeks before taking, since an event of another type must stay for translate. This works only
    // right after the key press has left SDL's queue; text not claimed here is later treated as
    // composed.
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
        next.type != SDL_TEXTINPUT)
        return {};
    take_event(next);
    return typed_characters(next.text.text);
}

void put_key(uint32_t window, vqHostKey key, bool pressed) {
    put({.type = Type::Key, .window = vqWindowId{window}, .pressed = pressed, .key = key});
}

// Text without a key of its own, which a dead key or an input method has composed.
void put_composed_text(const SDL_TextInputEvent& event) {
    // No key-up follows composed text, so each character gets its own release: two characters make
    // four events.
    for (const uint8_t character : typed_characters(event.text))
        for (const bool pressed : {true, false})
            put_key(event.windowID, {.character = character}, pressed);
}

void put_button(const SDL_MouseButtonEvent& event) {
    // Side buttons have no vqMouseButton and would pass for Middle below.
    if (event.button > SDL_BUTTON_RIGHT)
        return;
    put({.type = Type::Button,
         .window = vqWindowId{event.windowID},
         .position = {event.x, event.y},
         .pressed = event.state == SDL_PRESSED,
         .button = event.button == SDL_BUTTON_LEFT    ? vqMouseButton::Left
                   : event.button == SDL_BUTTON_RIGHT ? vqMouseButton::Right
                                                      : vqMouseButton::Middle});
}

void put_motion(const SDL_MouseMotionEvent& event) {
    if (vqSdlWindow* window = vqSdlWindow::with_id(event.windowID)) {
        // Wheel and drop events take their position from the window, so it has to be noted here
        // first.
        window->note_pointer({event.x, event.y});
        put({Type::PointerMoved, window->id(), {event.x, event.y}});
    }
}

// A y of 3 makes three WheelUp events, -2 makes two WheelDown, and a purely sideways turn, with y
// at 0, none.
void put_wheel(const SDL_MouseWheelEvent& event) {
    if (const vqSdlWindow* window = vqSdlWindow::with_id(event.windowID))
        for (int notch = 0; notch < std::abs(event.y); ++notch)
            put({event.y > 0 ? Type::WheelUp : Type::WheelDown, window->id(),
                 window->pointer_position()});
}

void put_drop(const SDL_DropEvent& event) {
    if (event.type == SDL_DROPFILE)
        input.dropped_files.emplace_back(event.file);
    // SDL leaves this string to the receiver. A path has been copied by now; dropped text is just
    // released.
    SDL_free(event.file);
    if (event.type != SDL_DROPCOMPLETE || input.dropped_files.empty())
        return;
    // Emptied even if the window is gone, so that these files cannot turn up in the next drop.
    std::vector<std::string> files = std::exchange(input.dropped_files, {});
    if (const vqSdlWindow* window = vqSdlWindow::with_id(event.windowID))
        put({.type = Type::FilesDropped,
             .window = window->id(),
             .position = window->pointer_position(),
             .files = std::move(files)});
}

void put_window_event(const SDL_WindowEvent& event) {
    if (vqSdlWindow* window = vqSdlWindow::with_id(event.windowID))
        if (std::optional<vqHostEvent> translated = window->handle(event))
            put(*std::move(translated));
}

void translate(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return put_window_event(event.window);
    case SDL_KEYDOWN:
        return put_key(event.key.windowID, input.keyboard.press(event.key, take_typed_text()),
                       true);
    case SDL_KEYUP:
        return put_key(event.key.windowID, input.keyboard.release(event.key), false);
    case SDL_TEXTINPUT:
        return put_composed_text(event.text);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return put_button(event.button);
    case SDL_MOUSEMOTION:
        return put_motion(event.motion);
    case SDL_MOUSEWHEEL:
        return put_wheel(event.wheel);
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
        return put_drop(event.drop);
    case SDL_CLIPBOARDUPDATE:
        // On X11, SDL notices only the loss of its own text; host_clipboard_watch sees it all.
        if (!video_is_x11())
            put({Type::ClipboardChanged});
        return;
    case SDL_QUIT:
        return put({Type::QuitRequested});
    }
}

// Translating talks to the window system, which can bring in more; none may be left unseen.
void collect() {
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    // Pumps again after any round that took an event, and stops after one that took none. With
    // three events waiting there are at least two rounds.
    for (bool more = true; more;) {
        SDL_PumpEvents();
        more = false;
        for (SDL_Event event; take_event(event); more = true)
            translate(event);
    }
}

} // namespace

void input_reset() { input.clear(); }

std::optional<vqHostEvent> host_next_event() {
    if (input.events.empty())
        collect();
    if (input.events.empty())
        return std::nullopt;
    vqHostEvent event = std::move(input.events.front());
    input.events.pop_front();
    return event;
}

bool host_events_arrived() {
    collect();
    // The flag can outlast its events, since host_next_event removes them without lowering it;
    // hence the second test. Events already reported once do not count again, even if still
    // queued.
    return std::exchange(input.unannounced, false) && !input.events.empty();
}
