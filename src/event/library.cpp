/*
 * Joins the event code to the rest of the program. One call registers the commands, constants and
 * attribute functions with the runtime, then hands the layers and the platform the functions that
 * they are to call back. From then on a script's call goes through the first table to a cmd_
 * function. A second call, for the shut-down, empties what the handler, timer, entry and queue
 * modules hold; the tables here are constant and need no clean-up.
 */
#include "event/library.h"

#include "event/buttons.h"
#include "event/commands.h"
#include "event/entries.h"
#include "event/handlers.h"
#include "event/input.h"
#include "event/pump.h"
#include "event/timers.h"
#include "platform/waits.h"
#include "runtime/command.h"
#include "scene/layers/layer.h"

namespace {

// The strings are what scripts call, so they are an interface: a C++ function can be renamed
// freely, but a changed string breaks the scripts that use it. SetTimeout, for example, leads to
// cmd_set_timeout in timers.cpp.
constexpr vqLibReg COMMANDS[] = {
    {"WaitLeftMouse", cmd_wait_left_mouse},
    {"WaitRightMouse", cmd_wait_right_mouse},
    {"WaitKeyDown", cmd_wait_key_down},
    {"IsKeyDown", cmd_is_key_down},
    {"WhileRightMouseDown", cmd_while_right_mouse_down},
    {"WhileMouseDown", cmd_while_mouse_down},
    {"WhileKeyDown", cmd_while_key_down},
    {"IsLeftMouse", cmd_is_left_mouse},
    {"IsRightMouse", cmd_is_right_mouse},
    {"BreakWhileMouseOn", cmd_break_while_mouse_on},
    {"SetEventTimeout", cmd_set_event_timeout},
    {"GetEventCode", cmd_get_event_code},
    {"LeftMouseQuit", cmd_left_mouse_quit},
    {"EscapeQuit", cmd_escape_quit},
    {"CtrlCQuit", cmd_ctrl_c_quit},
    {"EnableEvent", cmd_enable_event},
    {"DisableEvent", cmd_disable_event},
    {"RemoveButton", cmd_remove_button},
    {"RemoveKeyDown", cmd_remove_key_down},
    {"ModifyButton", cmd_modify_button},
    {"ModifyKeyDown", cmd_modify_key_down},
    {"WhileMouseOn", cmd_while_mouse_on},
    {"CreateButton", cmd_create_button},
    {"CreateKeyDown", cmd_create_key_down},
    {"FreeEventCache", cmd_free_event_cache},
    {"ClearEvents", cmd_clear_events},
    {"CheckEvent", cmd_check_event},
    {"WaitEvent", cmd_wait_event},
    {"MouseX", cmd_mouse_x},
    {"MouseY", cmd_mouse_y},
    {"MakeButton", cmd_make_button},
    {"DeleteButton", cmd_delete_button},
    {"DisableButton", cmd_disable_button},
    {"EnableButton", cmd_enable_button},
    {"InstallEventHandler", cmd_install_event_handler},
    {"SetInterval", cmd_set_interval},
    {"SetTimeout", cmd_set_timeout},
    {"ClearInterval", cmd_clear_interval},
    {"ClearTimeout", cmd_clear_timeout},
    {"ChangeInterval", cmd_change_interval},
    {"DumpButtons", cmd_dump_buttons},
    {"WaitMidMouse", cmd_wait_mid_mouse},
    {"IsMidMouse", cmd_is_mid_mouse},
    {"JoyDir", cmd_joy_dir},
    {"JoyFire", cmd_joy_fire},
};

// Defining a constant in C++ does not show it to scripts; it has to be listed here too.
constexpr vqConstantDef CONSTANTS[] = {
    {"MOVEWINDOW", MOVEWINDOW},
    {"SIZEWINDOW", SIZEWINDOW},
    {"INACTIVEWINDOW", INACTIVEWINDOW},
    {"ACTIVEWINDOW", ACTIVEWINDOW},
    {"CLOSEWINDOW", CLOSEWINDOW},
    {"ONBUTTONCLICKALL", ONBUTTONCLICKALL},
    {"ONBUTTONRIGHTCLICKALL", ONBUTTONRIGHTCLICKALL},
    {"ONBUTTONOVERALL", ONBUTTONOVERALL},
    {"ONKEYDOWNALL", ONKEYDOWNALL},
    {"JOYUP", JOYUP},
    {"JOYUPRIGHT", JOYUPRIGHT},
    {"JOYRIGHT", JOYRIGHT},
    {"JOYDOWNRIGHT", JOYDOWNRIGHT},
    {"JOYDOWN", JOYDOWN},
    {"JOYDOWNLEFT", JOYDOWNLEFT},
    {"JOYLEFT", JOYLEFT},
    {"JOYUPLEFT", JOYUPLEFT},
    {"JOYNODIR", JOYNODIR},
    {"ONBUTTONCLICK", ONBUTTONCLICK},
    {"ONBUTTONOVER", ONBUTTONOVER},
    {"ONKEYDOWN", ONKEYDOWN},
    {"ONBUTTONRIGHTCLICK", ONBUTTONRIGHTCLICK},
    {"SIMPLEBUTTON", SIMPLEBUTTON},
    {"LAYERBUTTON", LAYERBUTTON},
};

} // namespace

void event_library_open(vqState* L) {
    rt_register_library(L, "event", COMMANDS, CONSTANTS);
    // Intervals and timeouts are registered apart because they live in two lists, and an id alone
    // does not tell which list is meant.
    rt_register_attributes(vqObjectType::EventHandler, event_handler_attribute);
    rt_register_attributes(vqObjectType::Interval, event_interval_attribute);
    rt_register_attributes(vqObjectType::Timeout, event_timeout_attribute);
    layers_set_removal_hook(button_remove_for_layer);
    plat_set_pump(event_pump);
}

// Timers hold references to script functions and user data, and queued events point to their
// displays. Both have to go before what they refer to does.
void event_free_all() {
    event_handlers_free();
    event_timers_free();
    event_entries_free();
    event_queue_clear();
}
