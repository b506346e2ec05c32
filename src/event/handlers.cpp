#include "event/handlers.h"

#include "base/scope.h"
#include "display/window/window.h"
#include "event/callback.h"
#include "event/commands.h"
#include "event/pump.h"
#include "platform/clipboard.h"
#include "runtime/command.h"
#include "sound/events.h"

namespace {

constexpr std::array<std::string_view, DISPLAY_EVENT_COUNT> DISPLAY_ACTIONS = {
    "OnKeyDown",    "OnKeyUp",      "OnMouseMove",      "CloseWindow",     "MoveWindow",
    "SizeWindow",   "ActiveWindow", "InactiveWindow",   "HideWindow",      "ShowWindow",
    "OnMouseDown",  "OnMouseUp",    "OnRightMouseDown", "OnRightMouseUp",  "OnWheelDown",
    "OnWheelUp",    "ModeSwitch",   "OnDropFile",       "ClipboardChange", "OnMidMouseDown",
    "OnMidMouseUp",
};

constexpr std::array<std::string_view, 4> GLOBAL_ACTIONS = {"OnSampleLoop", "OnSampleEnd",
                                                            "OnMusicEnd", "OnARexx"};

std::array<vqCallback, GLOBAL_ACTIONS.size()> global_handlers;

// The display's, then the program's.
std::vector<vqHandlerSlot> all_slots(vqDisplay& display) {
    std::vector<vqHandlerSlot> slots;
    for (size_t index = 0; index < DISPLAY_ACTIONS.size(); ++index)
        slots.push_back({DISPLAY_ACTIONS[index], display.handlers[index]});
    for (size_t index = 0; index < GLOBAL_ACTIONS.size(); ++index)
        slots.push_back({GLOBAL_ACTIONS[index], global_handlers[index]});
    return slots;
}

// A number in the slot's field removes the handler. One that is replaced keeps its user data,
// unless the call brings new.
void install_from_field(vqState* L, vqHandlerSlot slot, bool has_userdata) {
    if (!rt_push_field(L, 1, rt_str_lower(slot.action).c_str()))
        return;
    if (vm_type(L, -1) == VM_TYPE_NUMBER) {
        slot.callback = {};
    } else {
        vm_check_function(L, -1);
        slot.callback.function = vqReference(L, -1);
    }
    if (has_userdata)
        slot.callback.userdata = vqReference(L, 2);
    vm_pop(L);
}

bool is_handled(vqGlobalEvent event) { return static_cast<bool>(event_handler(event).callback); }

// What the handlers in the slots need beyond them: the window's drops, whether the close gadget
// only tells the script, the clipboard's watch, the sound notices that are kept.
void take_effect(vqDisplay& display, bool took_drops) {
    if (took_drops != static_cast<bool>(display.handler(vqDisplayEvent::DropFile)))
        display_update_drops(display);
    display.input.close_handled = static_cast<bool>(display.handler(vqDisplayEvent::CloseWindow));
    if (display.handler(vqDisplayEvent::ClipboardChange))
        clip_install_change_hook(event_clipboard_changed);
    snd_set_event_wanted(vqSoundEventKind::SampleLoop, is_handled(vqGlobalEvent::SampleLoop));
    snd_set_event_wanted(vqSoundEventKind::SampleEnd, is_handled(vqGlobalEvent::SampleEnd));
    snd_set_event_wanted(vqSoundEventKind::MusicEnd, is_handled(vqGlobalEvent::MusicEnd));
}

} // namespace

vqHandlerSlot event_handler(vqDisplay& display, vqDisplayEvent event) {
    return {DISPLAY_ACTIONS[static_cast<size_t>(event)], display.handler(event)};
}

vqHandlerSlot event_handler(vqGlobalEvent event) {
    const auto index = static_cast<size_t>(event);
    return {GLOBAL_ACTIONS[index], global_handlers[index]};
}

int event_handler_attribute(vqState* L, vqObjectId, vqAttribute attribute) {
    const std::string_view name = text_until_nul(vm_check_string(L, ATTRIBUTE_ID_ARG));
    if (attribute == ATTRCOUNT)
        return ERR_UNKNOWN_ATTRIBUTE;
    for (const vqHandlerSlot& slot : all_slots(*current_output.display))
        if (text_equal_nocase(name, slot.action))
            return event_callback_attribute(L, slot.callback, attribute);
    return error_with_text(ERR_UNKNOWN_TAG, name);
}

void event_handlers_free() { global_handlers = {}; }

// InstallEventHandler(table[, userdata])
int cmd_install_event_handler(vqState* L) {
    const bool has_userdata = rt_check_arg_count(L, 1, 2) == 2;
    vm_check_table(L, 1);
    // The handlers go to the display that was current when the table was given.
    const vqObjectLock<vqDisplay> held = display_lock_current();
    vqDisplay& display = *held.get();
    const bool took_drops = static_cast<bool>(display.handler(vqDisplayEvent::DropFile));
    {
        // A field that fails leaves the slots before it set, and they take effect all the same.
        // The failure stays the call's outcome, so nothing of that may fail in its place.
        const auto on_failure = scope_failure([&] {
            try {
                take_effect(display, took_drops);
            } catch (const std::exception&) {
            }
        });
        for (const vqHandlerSlot& slot : all_slots(display))
            install_from_field(L, slot, has_userdata);
    }
    take_effect(display, took_drops);
    return 0;
}
