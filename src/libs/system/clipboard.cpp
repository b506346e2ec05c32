/*
 * Moves text and pictures between scripts and the system clipboard. Reading turns a picture into a
 * new brush with an automatic id, while writing saves a brush's pixels as an ILBM picture under
 * the clipboard's name. sys_write_clipboard serves callers that already hold a finished form, and
 * adds a PNG copy when that form is a picture.
 */
#include "platform/clipboard.h"

#include "display/bitmap/load.h"
#include "image/brush.h"
#include "libs/system/commands.h"
#include "libs/system/system_library.h"
#include "media/codec/encoders.h"
#include "media/picture/decode.h"
#include "media/picture/save.h"
#include "platform/file.h"
#include "runtime/command.h"

namespace {

vqResult<vqBytes> png_of_form(vqByteView form) {
    const vqDecodedPicture picture = VQ_TRY(codec_decode_picture(form));
    return codec_png_compress({codec_picture_pixels(picture), picture.size}, false);
}

// The error text is set first, so that a picture that fails to load is reported under the
// clipboard's name. The id is taken only after loading has succeeded.
vqResult<vqObjectId> add_brush_from(vqByteView file) {
    rt_set_error_text(CLIPBOARD_NAME);
    const vqLoadedPicture loaded = VQ_TRY(dt_load_picture_from_memory(file));
    const vqObjectId id = object_id_automatic();
    brush_list_add(id, gfx_bitmap_from_argb(loaded.image));
    return id;
}

} // namespace

bool sys_write_clipboard(vqByteView form) {
    // A damaged picture goes there as it is, and fails whoever reads it.
    const vqResult<vqBytes> png =
        clip_kind_of_form(form) == CLIPBOARD_IMAGE ? png_of_form(form) : vqBytes();
    // The form is written in either case. The PNG view is empty for a form that is no picture and
    // for one that couldn't be converted.
    clip_write_form(form, png ? vqByteView(*png) : vqByteView());
    return true;
}

// ClearClipboard()
int cmd_clear_clipboard(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    clip_write_text(" ");
    return 0;
}

// kind = PeekClipboard()
int cmd_peek_clipboard(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_number(L, clip_peek_type());
}

// kind, text or brush = GetClipboard()
int cmd_get_clipboard(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    const vqClip clip = VQ_TRY(clip_read());
    // An empty clipboard gives one result, the kind alone; the other kinds give two.
    if (clip.kind == CLIPBOARD_EMPTY)
        return rt_return_number(L, clip.kind);
    if (clip.kind == CLIPBOARD_TEXT)
        vm_push_string(L, text_of(clip.bytes));
    else
        rt_push_object_id(L, VQ_TRY(add_brush_from(clip.bytes)));
    vm_push_number(L, clip.kind);
    // The value was pushed first, so the kind is moved beneath it to become the first result.
    vm_insert(L, -2);
    return 2;
}

// SetClipboard(kind, text or brush)
int cmd_set_clipboard(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    // The kind decides how argument 2 is read, so that argument is checked inside each case.
    switch (rt_get_int_arg(L, 1)) {
    case CLIPBOARD_TEXT:
        clip_write_text(vm_check_string(L, 2));
        return 0;
    case CLIPBOARD_IMAGE: {
        const vqBrush* brush = VQ_TRY(brush_find(rt_get_object_id_arg(L, 2)));
        return iff_save_ilbm(CLIPBOARD_NAME, gfx_bitmap_read_argb(*brush->picture.bitmap));
    }
    default:
        return ERR_WRONG_USAGE;
    }
}
