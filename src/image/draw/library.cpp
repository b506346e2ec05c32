/*
 * Registers the "draw" library with the runtime from two constant tables, one pairing script
 * command names with their handlers and one pairing names with numbers.
 */
#include "image/draw/library.h"

#include "image/draw/commands.h"
#include "image/draw/style.h"
#include "runtime/command.h"

namespace {

constexpr vqLibReg COMMANDS[] = {
    {"Box", cmd_box},
    {"Plot", cmd_plot},
    {"Ellipse", cmd_ellipse},
    {"Line", cmd_line},
    {"Circle", cmd_circle},
    {"Polygon", cmd_polygon},
    {"SetFillStyle", cmd_set_fill_style},
    {"ReadPixel", cmd_read_pixel},
    {"Cls", cmd_cls},
    {"Arc", cmd_arc},
    {"SetFormStyle", cmd_set_form_style},
};

// Goes through int32_t, whose values a double holds exactly, so a script can compare an object's
// type with these constants without rounding.
constexpr double number_of(vqObjectType type) { return static_cast<int32_t>(type); }

// The colours are written as 0xRRGGBB. Their top byte is 0, which a drawing colour reads as
// opaque, so a named colour paints solid unless a transparency is added to it.
constexpr vqConstantDef CONSTANTS[] = {
    {"BLACK", 0x000000},
    {"MAROON", 0x800000},
    {"GREEN", 0x008000},
    {"OLIVE", 0x808000},
    {"NAVY", 0x000080},
    {"PURPLE", 0x800080},
    {"TEAL", 0x008080},
    {"GRAY", 0x808080},
    {"SILVER", 0xC0C0C0},
    {"RED", 0xFF0000},
    {"LIME", 0x00FF00},
    {"YELLOW", 0xFFFF00},
    {"BLUE", 0x0000FF},
    {"FUCHSIA", 0xFF00FF},
    {"AQUA", 0x00FFFF},
    {"WHITE", 0xFFFFFF},
    {"FILLNONE", FILLNONE},
    {"FILLCOLOR", FILLCOLOR},
    {"FILLGRADIENT", FILLGRADIENT},
    {"FILLTEXTURE", FILLTEXTURE},
    {"BOX", number_of(vqObjectType::Box)},
    {"LINE", number_of(vqObjectType::Line)},
    {"CIRCLE", number_of(vqObjectType::Circle)},
    {"PLOT", number_of(vqObjectType::Plot)},
    {"ELLIPSE", number_of(vqObjectType::Ellipse)},
    {"POLYGON", number_of(vqObjectType::Polygon)},
    {"ARC", number_of(vqObjectType::Arc)},
};

} // namespace

// Both tables have static storage and stay valid after this returns.
vqError draw_library_open(vqState* L) {
    rt_register_library(L, "draw", COMMANDS, CONSTANTS);
    return VQ_OK;
}
