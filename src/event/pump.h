// The message pump: what the desktop says about the displays becomes queued events and input state.
//
// Everybody else reaches it through plat_pump_messages and the waits (platform/waits.h).
#pragma once

// Takes all messages, carries out what they ask for, and presents what is due. Sets the quit flag
// when the player must stop.
void event_pump();

// Queues ClipboardChange for every display that has a handler for it. The pump does so when the
// desktop reports a change; the clipboard, for a change that the desktop does not report.
void event_clipboard_changed();

// Which input ends the program.
struct vqQuitKeys {
    bool ctrl_c = true;
    bool escape = false;
    bool left_button = false;
};

inline vqQuitKeys event_quit_keys;
