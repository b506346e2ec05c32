/*
 * Turns events into calls of script handlers. The functions share one path: look up the handler's
 * slot, begin a message with the slot's action, add the fields that belong to the event, and call
 * the callback. The handler is looked up at delivery, so one that was removed after the event
 * arose is not called. Sound events and ARexx commands are pulled from their sources here, while
 * input events are passed in by the caller. An ARexx command also carries a result back from the
 * callback to the sender.
 */
#include "event/notices.h"

#include "display/screen.h"
#include "event/arexx.h"
#include "event/handlers.h"
#include "event/input.h"
#include "event/keys.h"
#include "runtime/command.h"
#include "sound/events.h"

namespace {

// The "mode" of a ModeSwitch message.
constexpr int32_t MODE_WINDOWED = 1;
constexpr int32_t MODE_FULL_SCREEN = 2;

// Until event_set_arexx_source installs a real source, this one reports that no command is
// waiting, so event_notify_arexx can call it without a check.
vqRexxSource take_arexx_request = [] { return std::optional<vqRexxRequest>(); };

// The switch has no default label: a new event type that is not listed here would end up at the
// last return and be reported as ClipboardChange.
vqDisplayEvent slot_of(const vqEvent& event) {
    using enum vqDisplayEvent;
    switch (event.type) {
    case vqEventType::LeftButton:
        return event.pressed ? MouseDown : MouseUp;
    case vqEventType::RightButton:
        return event.pressed ? RightMouseDown : RightMouseUp;
    case vqEventType::MiddleButton:
        return event.pressed ? MidMouseDown : MidMouseUp;
    case vqEventType::WheelUp:
        return WheelUp;
    case vqEventType::WheelDown:
        return WheelDown;
    case vqEventType::Key:
        return event.pressed ? KeyDown : KeyUp;
    case vqEventType::Moved:
        return MoveWindow;
    case vqEventType::Resized:
        return SizeWindow;
    case vqEventType::Deactivated:
        return InactiveWindow;
    case vqEventType::Activated:
        return ActiveWindow;
    case vqEventType::CloseRequested:
        return CloseWindow;
    case vqEventType::Hidden:
        return HideWindow;
    case vqEventType::Shown:
        return ShowWindow;
    case vqEventType::ModeSwitched:
        return ModeSwitch;
    case vqEventType::FilesDropped:
        return DropFile;
    case vqEventType::ClipboardChanged:
        break;
    }
    return ClipboardChange;
}

// Whatever is neither a sample's loop nor its end counts as the end of music.
vqGlobalEvent slot_of(vqSoundEventKind kind) {
    return kind == vqSoundEventKind::SampleLoop  ? vqGlobalEvent::SampleLoop
           : kind == vqSoundEventKind::SampleEnd ? vqGlobalEvent::SampleEnd
                                                 : vqGlobalEvent::MusicEnd;
}

void set_position_fields(vqState* L, vqPoint position) {
    rt_table_set_int(L, "x", position.x);
    rt_table_set_int(L, "y", position.y);
}

void set_drop_fields(vqState* L, const vqEvent& event) {
    set_position_fields(L, event.position);
    vm_new_table(L);
    int32_t count = 0;
    // The table is numbered from zero, as count is used before it goes up: two files get the
    // indices 0 and 1, and numdropfiles is 2.
    for (const std::string& file : event.files) {
        vm_push_string(L, file);
        vm_raw_seti(L, -2, count++);
    }
    // The file table lies on top of the message, so this stores it in the message, which is then
    // on top again for the next field.
    vm_set_field(L, -2, "dropfiles");
    rt_table_set_int(L, "numdropfiles", count);
}

// Types that are not listed, such as buttons and the wheel, get no further fields. Position, size
// and mode are read from the display as it is now, not as it was when the event was queued, so of
// two queued moves both report the latest position.
void set_input_fields(vqState* L, const vqEvent& event) {
    switch (event.type) {
    case vqEventType::Key:
        return rt_table_set_string(L, "key", event_key_text(event.key));
    case vqEventType::Moved:
        return set_position_fields(L, event.owner->position);
    case vqEventType::Resized:
        rt_table_set_int(L, "width", event.owner->size.width);
        return rt_table_set_int(L, "height", event.owner->size.height);
    case vqEventType::ModeSwitched:
        return rt_table_set_int(L, "mode",
                                display_on_own_screen() ? MODE_FULL_SCREEN : MODE_WINDOWED);
    case vqEventType::FilesDropped:
        return set_drop_fields(L, event);
    default:
        return;
    }
}

// "args" has the quotes removed, and a NUL for every blank outside them.
void set_command_fields(vqState* L, std::string_view line) {
    // For the line RUN "a b" c the command is RUN, rawargs is "a b" c with its quotes, and args is
    // a b, NUL, c, which makes argc 2. Without a blank argc is 0. Each blank outside quotes
    // separates, so two in a row enclose an empty argument that counts as well.
    const size_t blank = line.find(' ');
    const std::string_view rest = blank == line.npos ? "" : line.substr(blank + 1);
    std::string arguments;
    bool quoted = false;
    for (const char character : rest) {
        if (character == '"')
            quoted = !quoted;
        else
            arguments += character == ' ' && !quoted ? '\0' : character;
    }
    rt_table_set_string(L, "args", arguments);
    rt_table_set_string(L, "rawargs", rest);
    rt_table_set_number(L, "argc",
                        blank == line.npos ? 0 : 1 + std::ranges::count(arguments, '\0'));
    rt_table_set_string(L, "command", line.substr(0, blank));
}

// Leaves `reply` alone when the callback returns nothing.
vqDispatchResult call_arexx_handler(vqState* L, vqHandlerSlot slot, std::string_view line,
                                    std::string& reply) {
    event_begin_message(L, slot.action);
    set_command_fields(L, line);
    const vqDispatch done = VQ_TRY(event_call_callback(L, slot.callback));
    // A callback's results lie above its message on the stack. If the top is no higher than the
    // message, nothing was returned.
    if (const int result = done.message + 1; result <= vm_get_top(L)) {
        if (!vm_is_string(L, result))
            return ERR_CALLBACK_STRING_EXPECTED;
        reply = text_until_nul(*vm_to_string(L, result));
    }
    return done;
}

} // namespace

std::optional<vqMouseButton> event_mouse_button(const vqEvent& event) {
    switch (event.type) {
    case vqEventType::LeftButton:
        return vqMouseButton::Left;
    case vqEventType::RightButton:
        return vqMouseButton::Right;
    case vqEventType::MiddleButton:
        return vqMouseButton::Middle;
    default:
        return std::nullopt;
    }
}

vqDispatchResult event_notify_input(vqState* L, const vqEvent& event) {
    // The event's owner is used without a check, so an event must have one and must not outlive
    // it.
    const vqHandlerSlot slot = event_handler(*event.owner, slot_of(event));
    if (!slot.callback)
        return vqDispatch{};
    event_begin_message(L, slot.action, event.owner->id);
    set_input_fields(L, event);
    return event_call_callback(L, slot.callback);
}

vqDispatchResult event_notify_pointer_move(vqState* L, vqDisplay& display) {
    const vqHandlerSlot slot = event_handler(display, vqDisplayEvent::MouseMove);
    if (!slot.callback || event_is_stale(display.input.pointer_moved_at, rt_settings.max_event_age))
        return vqDispatch{};
    event_begin_message(L, slot.action, display.id);
    // The message has the pointer's position at this moment. The pump only notes the time of a
    // move, so several moves between two calls lead to one message.
    set_position_fields(L, event_pointer(display));
    return event_call_callback(L, slot.callback);
}

vqDispatchResult event_notify_sound(vqState* L) {
    using enum vqGlobalEvent;
    // This test comes before the first pop, because popping removes an event for good.
    if (!event_handler(SampleLoop).callback && !event_handler(SampleEnd).callback &&
        !event_handler(MusicEnd).callback)
        return vqDispatch{};
    while (const std::optional<vqSoundEvent> event = snd_event_pop()) {
        const vqHandlerSlot slot = event_handler(slot_of(event->kind));
        // Once some sound handler is set, events of the other kinds are used up on the way. With
        // only a MusicEnd handler, a waiting SampleEnd is dropped and the MusicEnd behind it is
        // delivered in the same call.
        if (!slot.callback)
            continue;
        event_begin_message(L, slot.action, event->id);
        // The end of music has no time or starts to report, so its message has just the id.
        if (event->kind != vqSoundEventKind::MusicEnd) {
            rt_table_set_int(L, "time", event->time);
            rt_table_set_int(L, "starts", event->starts);
        }
        return event_call_callback(L, slot.callback);
    }
    return vqDispatch{};
}

void event_set_arexx_source(vqRexxSource source) { take_arexx_request = source; }

vqDispatchResult event_notify_arexx(vqState* L, bool dispatch) {
    const vqHandlerSlot slot = event_handler(vqGlobalEvent::ARexx);
    // Commands that are not dispatched are answered at once, and the loop goes on to the next. The
    // first one that reaches the handler ends it, and later ones wait for another call.
    while (const std::optional<vqRexxRequest> request = take_arexx_request()) {
        if (!dispatch || !slot.callback) {
            request->reply("");
            continue;
        }
        std::string reply;
        const vqDispatchResult outcome =
            call_arexx_handler(L, slot, text_until_nul(request->command), reply);
        // The answer goes out before the outcome is looked at, so the sender gets one even when
        // the handler's call returns an error. The text is then still empty.
        request->reply(reply);
        return outcome;
    }
    return vqDispatch{};
}
