// The text library's tables, and its commands for the style, the cursor and measuring.
#include "scene/text/library.h"

#include "scene/text/commands.h"
#include "scene/text/request.h"

namespace {

// SetFontColor(colour)
int cmd_set_font_color(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    text_get_style().colour = vm_check_int(L, 1);
    return 0;
}

// SetFontStyle(flags)
// SetFontStyle(#SHADOW[, colour[, size[, direction]]])
// SetFontStyle(#EDGE[, colour[, size]])
int cmd_set_font_style(vqState* L) {
    const int count = rt_check_arg_count(L, 1, 4);
    const uint32_t flags = vm_check_int(L, 1);
    // Changes go into a copy that is stored after the clamping, so the early return leaves the
    // current style as it was.
    vqTextStyle style = text_get_style();
    // The test is for equality, so #SHADOW joined with another flag goes to the last branch and
    // takes no further arguments unless NORMAL is among the flags.
    if (flags == TEXT_SHADOW) {
        // Left-out arguments default to the values in the copy, so a bare #SHADOW keeps the last
        // colour, size and direction.
        style.shadow_colour = vm_opt_int(L, 2, style.shadow_colour);
        style.shadow_size = rt_opt_int_arg(L, 3, style.shadow_size);
        style.shadow_direction = rt_opt_int_arg(L, 4, style.shadow_direction);
    } else if (flags == TEXT_EDGE) {
        style.edge_colour = vm_opt_int(L, 2, style.edge_colour);
        style.edge_size = rt_opt_int_arg(L, 3, style.edge_size);
    } else if (count > 1 && !(flags & TEXT_NORMAL)) {
        return ERR_TOO_MANY_ARGUMENTS;
    }
    style.add_flags(flags);
    text_clamp_style(style);
    text_get_style() = style;
    return 0;
}

// ResetTabs()
int cmd_reset_tabs(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    current_output.display->tab_stops.clear();
    return 0;
}

// AddTab(x, ...)
int cmd_add_tab(vqState* L) {
    const int count = rt_check_arg_count(L, 1, ANY_ARG_COUNT);
    std::vector<int32_t>& stops = current_output.display->tab_stops;
    // Stops go in one by one, so when a later argument fails the earlier ones stay: AddTab(40, -1,
    // 80) leaves 40 in the list and does not get to 80.
    for (int index = 1; index <= count; ++index) {
        const int32_t x = rt_get_int_arg(L, index);
        if (stops.size() == MAX_TAB_STOPS)
            return ERR_INTERNAL_LIMIT;
        if (x < 0)
            return ERR_NEGATIVE_COORDINATES;
        // The insertion point keeps the list ascending, which the next binary search relies on.
        // With 20 and 60 there, 40 goes between them; a stop that is there already is entered a
        // second time.
        stops.insert(std::ranges::upper_bound(stops, x), x);
    }
    return 0;
}

// SetMargins(left, right)
int cmd_set_margins(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const int32_t left = rt_get_int_arg(L, 1);
    const int32_t right = rt_get_int_arg(L, 2);
    if (left >= right)
        return ERR_WRONG_USAGE;
    // The cursor is replaced as a whole, so y goes back to its default and x to the left margin.
    // The right margin is the last usable column, hence the - 1: on an output 640 wide,
    // SetMargins(-10, 1000) gives margins of 0 and 639.
    current_output.display->cursor = {
        .x = std::max(left, 0),
        .left_margin = std::max(left, 0),
        .right_margin = std::min(right, current_output.target->script.size.width - 1)};
    return 0;
}

// Locate(x, y)
int cmd_locate(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const vqPoint position = rt_get_point_args(L, 1);
    VQ_TRY(text_check_cursor(position));
    vqTextCursor& cursor = current_output.display->cursor;
    // Both margins count as inside. An x beyond either goes to the left margin rather than the
    // nearer one: with margins of 10 and 100, 150 becomes 10.
    const bool inside = position.x >= cursor.left_margin && position.x <= cursor.right_margin;
    cursor.x = inside ? position.x : cursor.left_margin;
    cursor.y = position.y;
    return 0;
}

std::string_view read_only_text_arg(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return text_until_nul(vm_check_string(L, 1));
}

// TextExtent(text)
int cmd_text_extent(vqState* L) {
    const std::string_view text = read_only_text_arg(L);
    const vqTextStyle& style = text_get_style();
    // Empty text is not measured, and its height below is 0, where TextHeight gives the font's
    // height whatever the text.
    const vqTextExtent extent = text.empty() ? vqTextExtent{} : text_measure(text, style);
    vm_new_table(L);
    // The pads widen the bounds but not the width: with min_x at -2 and 3 pixels of padding at the
    // left, minx is -5.
    rt_table_set_int(L, "minx", extent.min_x - extent.pads.left);
    rt_table_set_int(L, "maxx", extent.max_x + extent.pads.right);
    rt_table_set_int(L, "miny", extent.min_y - extent.pads.top);
    rt_table_set_int(L, "maxy", extent.max_y + extent.pads.bottom);
    rt_table_set_int(L, "width", extent.width);
    rt_table_set_int(L, "height", text.empty() ? 0 : style.font->height);
    return 1;
}

// TextWidth(text)
int cmd_text_width(vqState* L) {
    return rt_return_number(L, text_measure(read_only_text_arg(L), text_get_style()).width);
}

// TextHeight(text)
int cmd_text_height(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, text_get_style().font->height);
}

constexpr vqLibReg COMMANDS[] = {
    {"SetFont", cmd_set_font},
    {"SetFontColor", cmd_set_font_color},
    {"TextHeight", cmd_text_height},
    {"TextWidth", cmd_text_width},
    {"ResetTabs", cmd_reset_tabs},
    {"AddTab", cmd_add_tab},
    {"Locate", cmd_locate},
    {"SetMargins", cmd_set_margins},
    {"SetFontStyle", cmd_set_font_style},
    {"Print", cmd_print},
    {"NPrint", cmd_n_print},
    {"TextOut", cmd_text_out},
    {"CreateTextObject", cmd_create_text_object},
    {"DisplayTextObject", cmd_display_text_object},
    {"FreeTextObject", cmd_free_text_object},
    {"InKeyStr", cmd_in_key_str},
    {"TextExtent", cmd_text_extent},
    {"ScaleTextObject", cmd_scale_text_object},
    {"CopyTextObject", cmd_copy_text_object},
    {"RotateTextObject", cmd_rotate_text_object},
    {"OpenFont", cmd_open_font},
    {"CloseFont", cmd_close_font},
    {"UseFont", cmd_use_font},
};

constexpr vqConstantDef CONSTANTS[] = {
    {"NORMAL", TEXT_NORMAL},
    {"BOLD", TEXT_BOLD},
    {"ITALIC", TEXT_ITALIC},
    {"UNDERLINED", TEXT_UNDERLINED},
    {"ALL", INPUT_ALL},
    {"ALPHANUMERICAL", INPUT_ALPHANUMERICAL},
    {"NUMERICAL", INPUT_NUMERICAL},
    {"ALPHABETICAL", INPUT_ALPHABETICAL},
    {"HEXNUMERICAL", INPUT_HEXNUMERICAL},
    {"ANTIALIAS", TEXT_ANTIALIAS},
    {"SHADOW", TEXT_SHADOW},
    {"EDGE", TEXT_EDGE},
    {"SHDWNORTH", SHDWNORTH},
    {"SHDWNORTHEAST", SHDWNORTHEAST},
    {"SHDWEAST", SHDWEAST},
    {"SHDWSOUTHEAST", SHDWSOUTHEAST},
    {"SHDWSOUTH", SHDWSOUTH},
    {"SHDWSOUTHWEST", SHDWSOUTHWEST},
    {"SHDWWEST", SHDWWEST},
    {"SHDWNORTHWEST", SHDWNORTHWEST},
    {"BITMAP_DEFAULT", BITMAP_DEFAULT},
    {"TRUETYPE_DEFAULT", TRUETYPE_DEFAULT},
};

} // namespace

vqError text_library_open(vqState* L) {
    // The machine comes first: laying text out hands it to the tag parser, so no text can be laid
    // out before this has run.
    text_set_machine(L);
    rt_register_library(L, "text", COMMANDS, CONSTANTS);
    rt_register_attributes(vqObjectType::TextObject, textobj_attribute, textobj_count);
    rt_register_attributes(vqObjectType::Font, font_handle_attribute, font_count);
    return VQ_OK;
}

// Users go before what they use. Text objects, font handles and the current style can refer to
// fonts, so the fonts are closed after them.
void text_free_all() {
    textobj_free_all();
    font_free_handles();
    text_reset_style();
    font_close_all();
    text_set_machine(nullptr);
}
