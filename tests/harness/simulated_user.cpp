// Input is posted to SDL's own queue, so it takes the road that a real user's takes.
#include "simulated_user.h"

#include <SDL.h>

#include <deque>
#include <functional>

#include "display/display.h"
#include "runtime/command.h"
#include "test_commands.h"

namespace {

using Action = std::function<void()>;

// Ordered by time, because busy_until never moves back, so the front is always the next action
// due.
std::deque<std::pair<vqTime, Action>> plan;
// Starts before the clock's first moment, so until a UserPause every action is due at once.
vqTime busy_until{};

// What the user does to the window that the current display has now.
int perform(const std::function<void(uint32_t window)>& action) {
    // The window is looked up now, not when the action runs: an action planned before a window is
    // replaced still names the old one. Without a host window the id is that of vqWindowId::None.
    const vqHostWindow* host = current_output.display->window.host.get();
    const auto window = static_cast<uint32_t>(host ? host->id() : vqWindowId::None);
    plan.emplace_back(busy_until, [=] { action(window); });
    // With no pause pending the action happens before the command returns. Otherwise it stays in
    // the plan until a wait of the simulated clock reaches its moment.
    simulated_user_act();
    return 0;
}

void post(SDL_Event event) { SDL_PushEvent(&event); }

// Other keys give KMOD_NONE, which leaves the held modifiers unchanged whether it is added or
// removed.
int modifier_of(SDL_Keycode key) {
    return key == SDLK_LSHIFT  ? KMOD_LSHIFT
           : key == SDLK_LCTRL ? KMOD_LCTRL
           : key == SDLK_LGUI  ? KMOD_LGUI
                               : KMOD_NONE;
}

void post_key(uint32_t window, SDL_Keycode key, bool pressed) {
    // Pushed events bypass SDL's own keyboard handling, so its modifier state has to be kept here.
    // A left Shift pressed by one UserKey thus still counts for the next, until it is released.
    const int held = SDL_GetModState();
    const int modifiers = pressed ? held | modifier_of(key) : held & ~modifier_of(key);
    SDL_SetModState(static_cast<SDL_Keymod>(modifiers));
    post({.key = {.type = pressed ? SDL_KEYDOWN : SDL_KEYUP,
                  .windowID = window,
                  .keysym = {SDL_GetScancodeFromKey(key), key, static_cast<Uint16>(modifiers)}}});
    // SDL makes no text event from a pushed key, so one is added for printable ASCII keys. With
    // Shift held, pressing "a" types "A"; with Ctrl held, nothing is typed.
    if (pressed && key >= ' ' && key < SDLK_DELETE && !(modifiers & KMOD_CTRL)) {
        const auto typed = static_cast<char>(key);
        post({.text = {.type = SDL_TEXTINPUT,
                       .windowID = window,
                       .text = {modifiers & KMOD_SHIFT ? char_upper(typed) : typed}}});
    }
}

// UserPause(milliseconds)
int cmd_user_pause(vqState* L) {
    // Pauses add up, but never start in the past. Two calls of UserPause(100) in a row put the
    // next action 200 ms from now; if the last pause has already run out, a new one counts from
    // the present moment.
    busy_until = std::max(busy_until, host_now()) + std::chrono::milliseconds(vm_check_int(L, 1));
    return 0;
}

// UserMove(x, y)
int cmd_user_move(vqState* L) {
    // The arguments are read while the command runs and captured by value, since the action may
    // run after the command has returned.
    return perform([point = rt_get_point_args(L, 1)](uint32_t window) {
        post({.motion = {.type = SDL_MOUSEMOTION, .windowID = window, .x = point.x, .y = point.y}});
    });
}

// UserButton(button, pressed, x, y)
int cmd_user_button(vqState* L) {
    const auto button = static_cast<Uint8>(vm_check_int(L, 1));
    const bool pressed = vm_check_int(L, 2) != 0;
    return perform([=, point = rt_get_point_args(L, 3)](uint32_t window) {
        post({.button = {.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                         .windowID = window,
                         .button = button,
                         .state = pressed,
                         .x = point.x,
                         .y = point.y}});
    });
}

// UserWheel(notches)
int cmd_user_wheel(vqState* L) {
    return perform([notches = vm_check_int(L, 1)](uint32_t window) {
        post({.wheel = {.type = SDL_MOUSEWHEEL, .windowID = window, .y = notches}});
    });
}

// UserKey(name, pressed)
int cmd_user_key(vqState* L) {
    const SDL_Keycode key = SDL_GetKeyFromName(vm_check_string(L, 1).data());
    const bool pressed = vm_check_int(L, 2) != 0;
    // Checked before anything is planned, so a name that SDL doesn't know leaves the plan
    // untouched.
    if (key == SDLK_UNKNOWN)
        return ERR_WRONG_USAGE;
    return perform([=](uint32_t window) { post_key(window, key, pressed); });
}

// UserDrop(path, ...)
int cmd_user_drop(vqState* L) {
    std::vector<std::string> paths;
    for (int index = 1; index <= vm_get_top(L); ++index)
        paths.emplace_back(vm_check_string(L, index));
    return perform([paths](uint32_t window) {
        // SDL leaves it to the receiver of a drop event to free the file name, so each event gets
        // a copy of its own from SDL's allocator.
        for (const std::string& path : paths)
            post({.drop = {
                      .type = SDL_DROPFILE, .file = SDL_strdup(path.c_str()), .windowID = window}});
        post({.drop = {.type = SDL_DROPCOMPLETE, .windowID = window}});
    });
}

// UserStretch(width, height)
int cmd_user_stretch(vqState* L) {
    // Changes the real window instead of posting an event, so SDL itself reports the new size.
    return perform([size = rt_get_size_args(L, 1)](uint32_t window) {
        SDL_SetWindowSize(SDL_GetWindowFromID(window), size.width, size.height);
    });
}

int perform_on_window(SDL_WindowEventID what) {
    return perform([what](uint32_t window) {
        post({.window = {
                  .type = SDL_WINDOWEVENT, .windowID = window, .event = static_cast<Uint8>(what)}});
    });
}

// UserFocus(gained)
int cmd_user_focus(vqState* L) {
    return perform_on_window(vm_check_int(L, 1) ? SDL_WINDOWEVENT_FOCUS_GAINED
                                                : SDL_WINDOWEVENT_FOCUS_LOST);
}

// UserClose()
int cmd_user_close(vqState*) { return perform_on_window(SDL_WINDOWEVENT_CLOSE); }

// UserQuit()
int cmd_user_quit(vqState*) {
    // Quitting concerns the whole application, so the window goes unused.
    return perform([](uint32_t) { post({.type = SDL_QUIT}); });
}

const vqTestCommands commands = {
    {"UserPause", cmd_user_pause},     {"UserMove", cmd_user_move},
    {"UserButton", cmd_user_button},   {"UserWheel", cmd_user_wheel},
    {"UserKey", cmd_user_key},         {"UserDrop", cmd_user_drop},
    {"UserStretch", cmd_user_stretch}, {"UserFocus", cmd_user_focus},
    {"UserClose", cmd_user_close},     {"UserQuit", cmd_user_quit},
};

} // namespace

vqDeadline simulated_user_next() { return plan.empty() ? vqDeadline{} : plan.front().first; }

void simulated_user_act() {
    // Stops at the first action that is not due yet, as none behind it can be earlier. An action
    // leaves the plan only after it has run.
    for (; !plan.empty() && plan.front().first <= host_now(); plan.pop_front())
        plan.front().second();
}
