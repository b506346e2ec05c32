// The classic entries: rectangles and keys that send the script to a label named after them, such
// as OnButtonClick3, as by Gosub. The buttons and keys that an applet declares are of this kind.
#pragma once

#include <cstdint>

struct vqState;

// What EnableEvent and DisableEvent switch. Only the first four are kinds of entry.
enum vqEntryKind : int32_t {
    ONBUTTONOVER = 1,
    ONBUTTONCLICK = 2,
    ONKEYDOWN = 3,
    ONBUTTONRIGHTCLICK = 5,
    MOVEWINDOW,
    SIZEWINDOW,
    INACTIVEWINDOW,
    ACTIVEWINDOW,
    CLOSEWINDOW,
    ONBUTTONCLICKALL,
    ONBUTTONRIGHTCLICKALL,
    ONBUTTONOVERALL,
    ONKEYDOWNALL,
};

// Both tell whether they have prepared a jump to a label. The first looks through the whole queue,
// and consumes it as far as the click or key that it takes.
bool event_entries_serve_queue(vqState* L);
bool event_entries_serve_pointer(vqState* L);

// Whether the pointer is still on the entry that it was last found on.
bool event_entries_mouse_is_on();

// The key that an entry took last; 0 at first.
int32_t event_entries_last_key();

void event_entries_free();
