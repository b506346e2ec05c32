// Asking for the state of mouse and keys, and waiting for it to change.
#include "event/input.h"

#include "display/display.h"
#include "event/commands.h"
#include "event/entries.h"
#include "event/keys.h"
#include "event/pump.h"
#include "platform/services.h"
#include "platform/waits.h"
#include "runtime/command.h"

namespace {

vqDisplayInput& current_input() { return current_output.display->input; }

// For the commands that wait for a click or a key, which return this error before they start to
// wait.
vqError check_not_closed() {
    return current_output.display->state == vqDisplayState::Closed ? ERR_DISPLAY_CLOSED : VQ_OK;
}

// Waits until the switch has been let go this often, or the player must stop.
void await_releases(const vqSwitch& watched, uint64_t count) {
    // A mode switch replaces a backdrop, even one that is current.
    const std::shared_ptr<vqDisplay> owner = display_list().share(*current_output.display);
    // Counting releases catches a press and release that both fall between two tests, which asking
    // for the present state would miss. The switch is part of the display's input, so the owner
    // must be held until the wait is over.
    plat_wait_for([&] { return watched.releases() >= count; });
}

int return_button_state(vqState* L, vqMouseButton which) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, current_input().button(which).is_down());
}

// A button that is held already need only be let go.
int wait_for_click(vqState* L, vqMouseButton which) {
    rt_check_arg_count(L, 0, 0);
    VQ_TRY(check_not_closed());
    // With 4 releases so far, the wait ends at the fifth.
    const vqSwitch& button = current_input().button(which);
    await_releases(button, button.releases() + 1);
    // Otherwise the click just waited for would also reach the entries and handlers at the next
    // WaitEvent or CheckEvent.
    event_queue_clear();
    return 0;
}

// A switch that is down has one press more than releases: with 3 presses and 2 releases, this
// waits for the third release. When it is up the counts agree and the call returns at once. Unlike
// the waits for a click, it leaves the queue alone.
int wait_while_down(vqState* L, const vqSwitch& watched) {
    rt_check_arg_count(L, 0, 0);
    await_releases(watched, watched.presses());
    return 0;
}

int32_t only_int_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_get_int_arg(L, 1);
}

std::string_view only_key_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return text_until_nul(vm_check_string(L, 1));
}

} // namespace

vqPoint event_window_pointer(const vqDisplay& display) {
    return display.is_open() ? display.window.host->pointer_position() : vqPoint{};
}

// A window x of 200 at a scale_x of 2 becomes 100. Neither scale may be zero.
vqPoint event_unscale(const vqDisplay& display, vqPoint point) {
    return {to_int32(point.x / display.scale_x), to_int32(point.y / display.scale_y)};
}

// IsLeftMouse()
int cmd_is_left_mouse(vqState* L) { return return_button_state(L, vqMouseButton::Left); }

// IsRightMouse()
int cmd_is_right_mouse(vqState* L) { return return_button_state(L, vqMouseButton::Right); }

// IsMidMouse()
int cmd_is_mid_mouse(vqState* L) { return return_button_state(L, vqMouseButton::Middle); }

// MouseX()
int cmd_mouse_x(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, event_pointer(*current_output.display).x);
}

// MouseY()
int cmd_mouse_y(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, event_pointer(*current_output.display).y);
}

// IsKeyDown(key)
int cmd_is_key_down(vqState* L) {
    const std::string_view name = only_key_arg(L);
    // Keys are looked up in the current display's switches, but modifiers are asked of the
    // platform. A name that is in neither table is an error, not a key that is up.
    if (const std::optional<int32_t> key = event_find_key(name))
        return rt_return_number(L, current_input().keys[*key].is_down());
    if (const std::optional<uint32_t> mask = event_find_modifier(name))
        return rt_return_number(L, (plat_get_qualifiers() & *mask) == *mask);
    return ERR_WRONG_USAGE;
}

// WaitLeftMouse()
int cmd_wait_left_mouse(vqState* L) { return wait_for_click(L, vqMouseButton::Left); }

// WaitRightMouse()
int cmd_wait_right_mouse(vqState* L) { return wait_for_click(L, vqMouseButton::Right); }

// WaitMidMouse()
int cmd_wait_mid_mouse(vqState* L) { return wait_for_click(L, vqMouseButton::Middle); }

// WaitKeyDown(key)
int cmd_wait_key_down(vqState* L) {
    const std::optional<int32_t> key = event_find_key(only_key_arg(L));
    // Comes before the test of the name, so a closed display is reported even when the key is
    // unknown too.
    VQ_TRY(check_not_closed());
    if (!key)
        return ERR_WRONG_USAGE;
    // A stroke that has begun already does not count.
    const vqSwitch& watched = current_input().keys[*key];
    // The wait ends when the key is let go, not when it goes down. With 3 presses and 2 releases
    // the key is held, and the target of 4 passes over the release of that stroke; a click's wait
    // would be content with the third.
    await_releases(watched, watched.presses() + 1);
    event_queue_clear();
    return 0;
}

// WhileMouseDown()
int cmd_while_mouse_down(vqState* L) {
    return wait_while_down(L, current_input().button(vqMouseButton::Left));
}

// WhileRightMouseDown()
int cmd_while_right_mouse_down(vqState* L) {
    return wait_while_down(L, current_input().button(vqMouseButton::Right));
}

// WhileKeyDown()
int cmd_while_key_down(vqState* L) {
    // Only a key that matched an entry sets this; one that went to an OnKeyDown handler alone does
    // not.
    return wait_while_down(L, current_input().keys[event_entries_last_key()]);
}

// FreeEventCache()
int cmd_free_event_cache(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    plat_pump_messages(); // what the desktop has sent by now goes too
    event_queue_clear();
    return 0;
}

// SetEventTimeout(milliseconds)
int cmd_set_event_timeout(vqState* L) {
    // Takes effect in the dispatcher, which drops events beyond this age just before the entries
    // look through the queue.
    rt_settings.max_event_age = only_int_arg(L);
    return 0;
}

// CtrlCQuit(switch)
int cmd_ctrl_c_quit(vqState* L) {
    // Only 1 switches this on, so 2 switches it off, whereas the two commands below take any
    // number but 0 as on.
    event_quit_keys.ctrl_c = only_int_arg(L) == 1;
    return 0;
}

// EscapeQuit(switch)
int cmd_escape_quit(vqState* L) {
    event_quit_keys.escape = only_int_arg(L) != 0;
    return 0;
}

// LeftMouseQuit(switch)
int cmd_left_mouse_quit(vqState* L) {
    event_quit_keys.left_button = only_int_arg(L) != 0;
    return 0;
}

// JoyDir(port)
int cmd_joy_dir(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // The port is counted as an argument but not read: the answer is the same for each.
    return rt_return_number(L, JOYNODIR);
}

// JoyFire(port)
int cmd_joy_fire(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, 0);
}
