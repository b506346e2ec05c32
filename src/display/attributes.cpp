/*
 * Answers a script's attribute query for one display by trying several lookups in turn. Two tables
 * cover the plain numbers, one for the window and its screen and one for the drawing state, and
 * each returns an empty optional for an attribute it doesn't know. display_attribute then handles
 * the answers that are identifiers, strings or devices, and leaves the remainder to the font
 * query. No state is changed on the way.
 */
#include "display/attributes.h"

#include "display/blit/blit.h"
#include "display/display.h"
#include "display/graphics/pointers.h"
#include "display/scene.h"
#include "display/screen.h"
#include "runtime/command.h"

namespace {

std::optional<int64_t> window_attribute(const vqDisplay& display, vqAttribute attribute) {
    const vqWindowBorders borders = display.window.borders;
    switch (attribute) {
    case ATTRXPOS:
        return display.position.x;
    case ATTRYPOS:
        return display.position.y;
    case ATTRBORDERLEFT:
        return borders.left;
    case ATTRBORDERTOP:
        return borders.top;
    case ATTRBORDERRIGHT:
        return borders.right;
    case ATTRBORDERBOTTOM:
        return borders.bottom;
    case ATTRMAXWIDTH:
        // The largest drawing area whose window still fits the screen: 1920 pixels with borders of
        // 4 on either side leave 1912.
        return display_screen_size().width - borders.left - borders.right;
    case ATTRMAXHEIGHT:
        return display_screen_size().height - borders.top - borders.bottom;
    case ATTRHOSTWIDTH:
        return display_screen_size().width;
    case ATTRHOSTHEIGHT:
        return display_screen_size().height;
    case ATTRHOSTDEPTH:
        return display_screen_depth();
    case ATTRSTATE:
        return static_cast<int>(display.state);
    case ATTRACTIVE:
        return display.active;
    case ATTRBORDERLESS:
        return display.has(DISPLAY_BORDERLESS);
    case ATTRSIZEABLE:
        return display.has(DISPLAY_SIZEABLE);
    case ATTRFIXED:
        return display.has(DISPLAY_FIXED);
    case ATTRNOMODESWITCH:
        return display.has(DISPLAY_NO_MODE_SWITCH);
    case ATTRNOHIDE:
        return display.has(DISPLAY_NO_HIDE);
    case ATTRNOCLOSE:
        return display.has(DISPLAY_NO_CLOSE);
    default:
        return std::nullopt;
    }
}

std::optional<int64_t> drawing_attribute(const vqDisplay& display, vqAttribute attribute) {
    const vqSize scale = display.scale_size;
    switch (attribute) {
    case ATTRWIDTH:
        return bgpic_script_set(*display.bgpic).size.width;
    case ATTRHEIGHT:
        return bgpic_script_set(*display.bgpic).size.height;
    case ATTRLAYERS:
        return layers_count(*display.bgpic);
    case ATTRCURSORX:
        return display.cursor.x;
    case ATTRCURSORY:
        return display.cursor.y;
    case ATTRMARGINLEFT:
        return display.cursor.left_margin;
    case ATTRMARGINRIGHT:
        return display.cursor.right_margin;
    case ATTRMODE:
    case ATTRSCALEMODE:
        return static_cast<int>(display.scale_mode());
    case ATTRSCALEWIDTH:
        // A stored scale of 0 means none was set in this direction, so the display's own size is
        // the answer. Width and height are decided separately.
        return scale.width ? scale.width : display.size.width;
    case ATTRSCALEHEIGHT:
        return scale.height ? scale.height : display.size.height;
    case ATTRDOUBLEBUFFER:
        // Any state other than Off counts as double buffering, not just On.
        return display.double_buffering != vqDoubleBuffering::Off;
    case ATTRMASKMODE:
        // This and the alpha intensity come from the shared drawing state, not from `display`, so
        // the answer is the same whichever display was asked about.
        return gfx_plane_drawing.mask_mode;
    case ATTRALPHAINTENSITY:
        return gfx_plane_drawing.alpha_intensity;
    default:
        return std::nullopt;
    }
}

} // namespace

int display_attribute(vqState* L, vqObjectId id, vqAttribute attribute) {
    // Only number 0 without a handle selects the current display. An automatic identifier also has
    // number 0, but its handle makes it unequal and sends it to display_find, whose error goes
    // back to the caller.
    const vqDisplay& display =
        id == vqObjectId{} ? *current_output.display : *VQ_TRY(display_find(id));
    // The optional separates "not mine" from a genuine 0: a display at x = 0 is answered here and
    // does not fall through to the next lookup.
    for (const auto lookup : {window_attribute, drawing_attribute})
        if (const std::optional<int64_t> value = lookup(display, attribute))
            return rt_return_number(L, static_cast<double>(*value));
    switch (attribute) {
    case ATTRBGPIC:
        return rt_return_id(L, bgpic_id(*display.bgpic));
    case ATTRPOINTER:
        // A display without a pointer of its own answers -1 instead of an identifier.
        return display.pointer ? rt_return_id(L, display.pointer->id) : rt_return_number(L, -1);
    case ATTRTITLE:
        return rt_return_string(L, display.title);
    case ATTROUTPUTDEVICE:
        return output_return_device(L, display);
    default:
        // The font query gets no display, so its answer cannot depend on `id`.
        return text_font_attribute(L, attribute);
    }
}
