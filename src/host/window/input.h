// What the user does to the player's windows, as plain records for the message pump.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/window/window.h"

// Keys that type no graphic character. The numbers are the key ids that the event library uses.
enum class vqSpecialKey : int32_t {
    None = 0,
    Up = 256,
    Down,
    Right,
    Left,
    Help,
    F1,
    F10 = F1 + 9,
    Backspace,
    Tab,
    Enter, // on the keypad
    Return,
    Escape,
    Space,
    Delete,
    F11,
    F12,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Print,
    Pause,
};

// Alt and Super both count as the command key.
enum vqQualifier : uint32_t {
    QUALIFIER_LEFT_SHIFT = 0x1,
    QUALIFIER_RIGHT_SHIFT = 0x2,
    QUALIFIER_CAPS_LOCK = 0x4,
    QUALIFIER_CONTROL = 0x8,
    QUALIFIER_LEFT_ALT = 0x10,
    QUALIFIER_RIGHT_ALT = 0x20,
    QUALIFIER_LEFT_COMMAND = 0x40,
    QUALIFIER_RIGHT_COMMAND = 0x80,
    QUALIFIER_KEYPAD = 0x100,
    QUALIFIER_REPEAT = 0x200,
    QUALIFIER_COMMAND = QUALIFIER_LEFT_COMMAND | QUALIFIER_RIGHT_COMMAND,
};

// A place on the keyboard. Composed text comes from none.
enum class vqPhysicalKey : uint16_t { None = 0 };

// At most one of `special` and `character` is set; a lone shift key has neither. The release of a
// letter follows the modifiers held by then; any other names what its press named.
struct vqHostKey {
    vqPhysicalKey physical = vqPhysicalKey::None;
    vqSpecialKey special = vqSpecialKey::None;
    uint8_t character = 0;   // Latin-1; with Control held, a letter gives 1 to 26
    uint32_t qualifiers = 0; // vqQualifier
};

enum class vqMouseButton { Left, Right, Middle };
constexpr size_t MOUSE_BUTTON_COUNT = 3;

struct vqHostEvent {
    enum class Type {
        Button,       // button, pressed, position
        PointerMoved, // position
        WheelUp,      // position; one event a notch
        WheelDown,
        Key,     // key, pressed
        Moved,   // position: the outer corner on the screen
        Resized, // size, and position as for Moved
        Activated,
        Deactivated,
        CloseRequested,
        FilesDropped,     // files, position; whether the display wants them or not
        IconOpened,       // the user has restored a window that the player minimised
        QuitRequested,    // by the desktop; no window
        ClipboardChanged, // no window
    };

    Type type;
    vqWindowId window = vqWindowId::None;
    vqPoint position; // of the pointer in the inner area, unless said otherwise
    vqSize size;
    bool pressed = false;
    vqMouseButton button = vqMouseButton::Left;
    vqHostKey key;
    std::vector<std::string> files; // host paths
};

// The vqQualifier bits of the modifier keys, as of the last event taken.
uint32_t host_held_qualifiers();

// The next event, without waiting. Uncovered windows are repainted on the way.
std::optional<vqHostEvent> host_next_event();

// Fetches what the window system has sent. True when that has brought events which nobody has been
// told of yet, so a sleep must be skipped.
bool host_events_arrived();
