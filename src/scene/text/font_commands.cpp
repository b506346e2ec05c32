// Choosing fonts, by name or through an identifier. An identifier only names a cached font, so
// closing it leaves the font usable.
#include "scene/text/commands.h"
#include "scene/text/style.h"

namespace {

struct vqFontHandle : vqListedObject {
    vqFont* font = nullptr;
};

vqObjectList<vqFontHandle> handles(ERR_FONT_NOT_FOUND);

// Takes the name at `index` and the size right after it, so SetFont starts at 1 and OpenFont,
// whose id comes first, at 2.
vqResult<vqFont*> font_open_from_args(vqState* L, int index) {
    const std::string name = rt_get_filename_arg(L, index, vqLinkKind::Font);
    const int32_t size = rt_get_int_arg(L, index + 1);
    rt_print_progress(MSG_OPENING_FONT, name);
    return font_open_cached(name, size);
}

// A new font starts plain: flags set for the one before it, such as underlining, are dropped.
void use_font(vqFont* font) {
    vqTextStyle& style = text_get_style();
    style.font = font;
    style.flags = TEXT_NORMAL;
}

} // namespace

// SetFont(name, size)
int cmd_set_font(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    use_font(VQ_TRY(font_open_from_args(L, 1)));
    return 0;
}

// OpenFont(id, name, size)
int cmd_open_font(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const vqObjectId id = rt_get_new_id_arg(L, 1);
    // An id in use is given up before the new font is opened, so a failed opening leaves the id
    // without a font. The current style is not touched here; that takes UseFont.
    handles.remove(id);
    vqFont* font = VQ_TRY(font_open_from_args(L, 2));
    handles.add(id).font = font;
    rt_print_done();
    return rt_return_new_id(L, id);
}

// UseFont(id)
int cmd_use_font(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    use_font(VQ_TRY(handles.require(rt_get_object_id_arg(L, 1)))->font);
    return 0;
}

// CloseFont(id)
int cmd_close_font(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // An unknown id ends in an error before anything is removed.
    handles.remove(VQ_TRY(handles.require(rt_get_object_id_arg(L, 1)))->id);
    return 0;
}

int font_handle_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    return font_attribute(L, *VQ_TRY(handles.require(id))->font, attribute);
}

size_t font_count() { return handles.size(); }

void font_free_handles() { handles.clear(); }
