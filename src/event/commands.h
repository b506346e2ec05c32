// The event library's commands, by the file that has them.
#pragma once

// Declares the functions that the script runtime calls for the event library, each taking the
// script's state. A command reads its arguments from that state and leaves its results there. The
// int it returns is a count of results or a code: CheckEvent gives 1 for its message table,
// ERR_WRONG_USAGE when called inside a callback, and VM_JUMP_TO_LABEL when an entry has chosen a
// label.
struct vqState;

// input.cpp
int cmd_is_left_mouse(vqState* L);
int cmd_is_right_mouse(vqState* L);
int cmd_is_mid_mouse(vqState* L);
int cmd_mouse_x(vqState* L);
int cmd_mouse_y(vqState* L);
int cmd_is_key_down(vqState* L);
int cmd_wait_left_mouse(vqState* L);
int cmd_wait_right_mouse(vqState* L);
int cmd_wait_mid_mouse(vqState* L);
int cmd_wait_key_down(vqState* L);
int cmd_while_mouse_down(vqState* L);
int cmd_while_right_mouse_down(vqState* L);
int cmd_while_key_down(vqState* L);
int cmd_free_event_cache(vqState* L);
int cmd_set_event_timeout(vqState* L);
int cmd_ctrl_c_quit(vqState* L);
int cmd_escape_quit(vqState* L);
int cmd_left_mouse_quit(vqState* L);
int cmd_joy_dir(vqState* L);
int cmd_joy_fire(vqState* L);

// handlers.cpp
int cmd_install_event_handler(vqState* L);

// timers.cpp
int cmd_set_interval(vqState* L);
int cmd_set_timeout(vqState* L);
int cmd_clear_interval(vqState* L);
int cmd_clear_timeout(vqState* L);
int cmd_change_interval(vqState* L);

// buttons.cpp
int cmd_make_button(vqState* L);
int cmd_delete_button(vqState* L);
int cmd_enable_button(vqState* L);
int cmd_disable_button(vqState* L);
int cmd_dump_buttons(vqState* L);

// entries.cpp
int cmd_create_button(vqState* L);
int cmd_modify_button(vqState* L);
int cmd_remove_button(vqState* L);
int cmd_create_key_down(vqState* L);
int cmd_modify_key_down(vqState* L);
int cmd_remove_key_down(vqState* L);
int cmd_enable_event(vqState* L);
int cmd_disable_event(vqState* L);
int cmd_clear_events(vqState* L);
int cmd_get_event_code(vqState* L);
int cmd_break_while_mouse_on(vqState* L);

// dispatcher.cpp
int cmd_wait_event(vqState* L);
int cmd_check_event(vqState* L);
int cmd_while_mouse_on(vqState* L);
