/*
 * Holds the one current style that new shapes copy, and the commands that change it. Each command
 * edits a copy of the style and hands it to install, which brings it into range before storing it.
 * A command that fails on the way therefore leaves the current style as it was.
 */
#include "image/draw/style.h"

#include "image/draw/commands.h"
#include "runtime/command.h"

namespace {

vqDrawStyle current_style;

// Arguments left out keep the value from the previous style: with a count of 2 only the colour
// changes.
void read_shadow(vqState* L, int count, vqDrawStyle& style) {
    if (count == 4)
        style.shadow_direction = rt_get_int_arg(L, 4);
    if (count >= 3)
        style.shadow_size = rt_get_int_arg(L, 3);
    if (count >= 2)
        style.shadow_colour = vm_check_int(L, 2);
}

// With a fourth argument none of them counts.
void read_edge(vqState* L, int count, vqDrawStyle& style) {
    if (count == 3)
        style.edge_size = rt_get_int_arg(L, 3);
    if (count == 2 || count == 3)
        style.edge_colour = vm_check_int(L, 2);
}

void install(vqDrawStyle style) {
    draw_style_sanitize(style);
    current_style = style;
}

} // namespace

// The reference follows later changes, so whoever needs a fixed style must copy it.
const vqDrawStyle& draw_style() { return current_style; }

void draw_style_sanitize(vqDrawStyle& style) {
    style.outline_thickness = std::max(style.outline_thickness, 1);
    style.shadow_size = form_clamp_size(style.shadow_size);
    style.edge_size = form_clamp_size(style.edge_size);
    style.shadow_direction = form_clamp_direction(style.shadow_direction);
    // The range test relies on FILLNONE being the lowest style and FILLTEXTURE the highest.
    if (style.fill_style < FILLNONE || style.fill_style > FILLTEXTURE)
        style.fill_style = FILLNONE;
}

// SetFormStyle(style[, colour[, size[, direction]]])
int cmd_set_form_style(vqState* L) {
    const int count = rt_check_arg_count(L, 1, 4);
    const uint32_t flags = vm_check_int(L, 1);
    const bool resets = flags & FORM_NORMAL;
    vqDrawStyle style = current_style;
    // Compared as a whole, not bit by bit: extra arguments are read only when shadow or edge is
    // the sole flag. Combined flags with extra arguments are an error, unless FORM_NORMAL is among
    // them.
    if (flags == FORM_SHADOW)
        read_shadow(L, count, style);
    else if (flags == FORM_EDGE)
        read_edge(L, count, style);
    else if (!resets && count > 1)
        return ERR_TOO_MANY_ARGUMENTS;
    // Flags add up over calls, so shadow and then edge leaves both on; FORM_NORMAL drops them all.
    style.form_style = resets ? FORM_NORMAL : style.form_style | flags;
    install(style);
    return 0;
}

// SetFillStyle(style[, thickness | brush | type, start colour, end colour[, angle]])
int cmd_set_fill_style(vqState* L) {
    rt_check_arg_count(L, 1, 5);
    vqDrawStyle style = current_style;
    style.fill_style = rt_get_int_arg(L, 1);
    // Only the chosen style's own fields are written. An outline thickness set with FILLNONE thus
    // survives a change to FILLCOLOR and back, unless the way back names no thickness, which makes
    // it 1.
    switch (style.fill_style) {
    case FILLNONE:
        style.outline_thickness = rt_opt_int_arg(L, 2, 1);
        break;
    case FILLCOLOR:
        break;
    case FILLGRADIENT:
        style.gradient_type = rt_get_int_arg(L, 2);
        style.gradient_start_colour = vm_check_int(L, 3);
        style.gradient_end_colour = vm_check_int(L, 4);
        style.gradient_angle = rt_opt_int_arg(L, 5, 0);
        break;
    case FILLTEXTURE:
        style.texture_brush = rt_get_object_id_arg(L, 2);
        break;
    default:
        return ERR_WRONG_USAGE;
    }
    install(style);
    return 0;
}
