// The commands that put text on the output: at the cursor, or at a position.
#include "scene/text/commands.h"
#include "scene/text/request.h"

namespace {

constexpr size_t MAX_GIVEN_BREAKS = 32766;

// The script may have a "tostring" of its own.
vqResult<std::string> join_arguments(vqState* L) {
    const int count = rt_check_arg_count(L, 1, ANY_ARG_COUNT);
    std::string text;
    for (int index = 1; index <= count; ++index) {
        // Looked up again for each argument, so a replacement made during one call serves the
        // next.
        vm_get_field(L, VM_GLOBALS_INDEX, "tostring");
        vm_push_value(L, index);
        VQ_TRY(vm_call(L, 1, 1));
        // Copied before the pop, while the result is still on the stack. A result that gives no
        // string counts as empty, and a space goes before each but the first: Print("a", 1) gives
        // "a 1".
        text.append(index > 1 ? " " : "").append(text_until_nul(vm_to_string(L, -1).value_or("")));
        vm_pop(L);
    }
    return text;
}

// The table on top of the stack.
vqResult<vqLineBreaks> read_given_breaks(vqState* L) {
    vqLineBreaks breaks;
    // Reads from index 0 to the first nil; the number of words so far is the next index. {[0] = 5,
    // [1] = 9} gives two words, and a gap ends the list.
    for (vm_raw_geti(L, -1, 0); vm_type(L, -1) != VM_TYPE_NIL;
         vm_raw_geti(L, -1, breaks.words.size())) {
        if (breaks.words.size() == MAX_GIVEN_BREAKS)
            return ERR_INTERNAL_LIMIT;
        breaks.words.push_back(to_int32(vm_check_number_named(L, -1, "wordwraptable")));
        vm_pop(L);
    }
    // The nil that ended the loop, so the table is on top again.
    vm_pop(L);
    return breaks;
}

vqError read_layout_options(vqState* L, int table, vqTextRequest& request) {
    request.align = rt_opt_int(L, table, "align").value_or(0);
    // Outside Print the right margin stands for the wrap width itself, with 0 for none; see
    // layout_rules.
    request.cursor.right_margin = rt_opt_int(L, table, "wordwrap").value_or(0);
    if (rt_push_field(L, table, "wordwraptable")) {
        if (vm_type(L, -1) == VM_TYPE_TABLE)
            request.breaks = VQ_TRY(read_given_breaks(L));
        vm_pop(L);
    }
    return VQ_OK;
}

} // namespace

vqError text_print(std::string_view text, bool tags_off) {
    vqTextRequest request;
    // Has resolve_origin take the position from the cursor copied below.
    request.given.x = AT_CURSOR;
    request.style = text_get_style();
    request.text = text;
    request.tags_off = tags_off;
    request.cursor = current_output.display->cursor;
    request.tab_stops = current_output.display->tab_stops;
    return text_render_formatted(request, vqObjectType::Print);
}

// Print(value, ...)
int cmd_print(vqState* L) { return text_print(VQ_TRY(join_arguments(L)), false); }

// NPrint(value, ...)
int cmd_n_print(vqState* L) { return text_print(VQ_TRY(join_arguments(L)) + '\n', false); }

// TextOut(x, y, text[, align[, wrap width]])
// TextOut(x, y, text, options)
int cmd_text_out(vqState* L) {
    const int count = rt_check_arg_count(L, 3, 5);
    vqTextRequest request;
    request.style = text_get_style();
    vqDrawOptions options = VQ_TRY(xform_parse_options(
        L, 4, {}, {.reads_size = false, .smooth_rotation = request.style.has(TEXT_ANTIALIAS)}));

    // A table counts as options only as the last of four arguments.
    if (count == 4 && vm_type(L, 4) == VM_TYPE_TABLE) {
        VQ_TRY(read_layout_options(L, 4, request));
    } else {
        request.align = rt_opt_int_arg(L, 4, POSITION_LEFT);
        request.cursor.right_margin = rt_opt_int_arg(L, 5, 0);
    }
    // Checked for both forms, before anything is laid out.
    if (request.cursor.right_margin < 0)
        return ERR_WRONG_USAGE;
    // No size is known yet; make_layer fills it in after the layout.
    request.given = rect_at(rt_get_point_args(L, 1), {});
    request.text = text_until_nul(vm_check_string(L, 3));
    xform_place_layer(options.layer);
    return text_render_formatted(request, vqObjectType::TextOut, options.transform,
                                 {.options = &options.layer});
}
