// The clipboard, which scripts know as IFF forms and the desktop by media types.
//
// A FORM FTXT travels as text and a FORM ILBM as a PNG file, which the caller makes, since the
// picture formats lie further up. Other forms travel as they are. What the desktop cannot take is
// kept inside the process until another program sets the clipboard. See docs/desktop.md.
#pragma once

#include <functional>

#include "base/bytes.h"
#include "base/error.h"

enum vqClipKind : int32_t {
    CLIPBOARD_EMPTY,
    CLIPBOARD_TEXT,
    CLIPBOARD_IMAGE,
    CLIPBOARD_SOUND, // never reported
    CLIPBOARD_UNKNOWN,
};

struct vqClip {
    vqClipKind kind = CLIPBOARD_EMPTY;
    vqBytes bytes; // a Latin-1 text, or a picture file of any format
};

vqClipKind clip_peek_type();

// Fails with ERR_CLIPBOARD_FORMAT for anything but nothing, a text or a picture.
vqResult<vqClip> clip_read();

vqClipKind clip_kind_of_form(vqByteView form);

// `png` is the picture of a FORM ILBM, and empty for anything else.
void clip_write_form(vqByteView form, vqByteView png = {});

// The text ends at its first NUL.
void clip_write_text(std::string_view text);

// From now on `hook` is called for every change that the pump does not hear of, the player's own
// included.
void clip_install_change_hook(std::function<void()> hook);
