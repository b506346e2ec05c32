/*
 * Lays a script's option table over options that already hold a starting setup, so a missing key
 * keeps its value. Fields are written as they are read, so an error can leave the options half
 * changed; display_reconfigure therefore parses into a copy and drops it on failure. Scale sizes
 * are read before the final size is known and turned from percentages into pixels at the end. The
 * picture checks also serve callers that choose a picture without a table.
 */
#include "display/options.h"

#include "display/scene.h"
#include "runtime/command.h"

namespace {

constexpr std::pair<const char*, vqDisplayFlag> FLAG_KEYS[] = {
    {"borderless", DISPLAY_BORDERLESS},
    {"sizeable", DISPLAY_SIZEABLE},
    {"fixed", DISPLAY_FIXED},
    {"nohide", DISPLAY_NO_HIDE},
    {"nomodeswitch", DISPLAY_NO_MODE_SWITCH},
    {"smoothscale", DISPLAY_SMOOTH_SCALE},
    {"active", DISPLAY_ACTIVE},
    {"hidepointer", DISPLAY_HIDE_POINTER},
    {"usequartz", DISPLAY_USE_QUARTZ},
    {"noclose", DISPLAY_NO_CLOSE},
};

void read_int(vqState* L, int table, const char* key, int32_t& value) {
    value = rt_opt_int(L, table, key).value_or(value);
}

// The four numbers are required, unlike the display's own options, while "type" may be left out
// but must be a box if given. An x of 0 passes; a width of 0 does not.
vqResult<vqRect> read_region(vqState* L, int table) {
    constexpr auto BOX = static_cast<int32_t>(vqObjectType::Box);
    vm_check_table(L, table);
    if (rt_opt_int(L, table, "type").value_or(BOX) != BOX)
        return ERR_WRONG_USAGE;
    const auto field = [&](const char* key, int32_t least) -> vqResult<int32_t> {
        const std::optional<int32_t> value = rt_opt_int(L, table, key);
        if (!value)
            return ERR_TOO_FEW_ARGUMENTS;
        if (*value < least)
            return ERR_WRONG_USAGE;
        return *value;
    };
    const int32_t x = VQ_TRY(field("x", 0));
    const int32_t y = VQ_TRY(field("y", 0));
    const int32_t width = VQ_TRY(field("width", 1));
    const int32_t height = VQ_TRY(field("height", 1));
    return vqRect{x, y, width, height};
}

vqError display_parse_regions(vqState* L, int table, const char* key,
                              std::vector<vqRect>& regions) {
    // A missing key keeps the old regions, whereas an empty list clears them.
    if (!rt_push_field(L, table, key))
        return VQ_OK;
    const int list = vm_get_top(L);
    vm_check_table(L, list);
    regions.clear();
    // The list counts from 0 and ends at the first nil, so entries after a gap are not read. Each
    // entry is popped so that the next one lands at list + 1 again.
    for (int32_t index = 0; vm_raw_geti(L, list, index), vm_type(L, -1) != VM_TYPE_NIL; ++index) {
        regions.push_back(VQ_TRY(read_region(L, list + 1)));
        vm_pop(L);
    }
    vm_set_top(L, list - 1);
    return VQ_OK;
}

vqError read_scaling(vqState* L, int table, vqDisplayOptions& options) {
    for (const auto& [key, side] : {std::pair{"scalewidth", &options.scale_size.width},
                                    std::pair{"scaleheight", &options.scale_size.height}}) {
        if (const std::optional<int32_t> value = rt_opt_int(L, table, key)) {
            // Negative values pass, being percentages that display_parse_options resolves later.
            if (*value == 0)
                return ERR_WRONG_USAGE;
            *side = *value;
        }
    }
    const std::optional<int32_t> number = rt_opt_int(L, table, "scalemode");
    if (!number)
        return VQ_OK;
    const auto mode = static_cast<vqScaleMode>(*number);
    if (mode < vqScaleMode::None || mode > vqScaleMode::Layer)
        return ERR_WRONG_USAGE;
    // Both flags follow from the one mode, so turning on one kind of scaling turns the other off.
    options.set(DISPLAY_AUTO_SCALE, mode == vqScaleMode::Auto);
    options.set(DISPLAY_LAYER_SCALE, mode == vqScaleMode::Layer);
    if (mode == vqScaleMode::None)
        options.scale_size = {};
    return VQ_OK;
}

vqError read_picture_and_size(vqState* L, int table, const vqDisplay* changed,
                              vqDisplayOptions& options) {
    if (const std::optional<vqObjectId> id = rt_opt_object_id(L, table, "bgpic")) {
        VQ_TRY(display_choose_bgpic(*VQ_TRY(bgpic_find(*id)), changed, options));
        // A new display takes the picture's size as it is; for an existing one, width and height
        // in the table still go over it.
        if (!changed)
            return VQ_OK;
    }
    read_int(L, table, "width", options.size.width);
    read_int(L, table, "height", options.size.height);
    return options.size.empty() ? ERR_WRONG_USAGE : VQ_OK;
}

// A negative side is a percentage.
int32_t resolve_scale_side(int32_t side, int32_t whole) {
    // A side of -50 with a whole of 640 gives 50 * 640 / 100 = 320. Widening before the negation
    // keeps the lowest int32 from overflowing.
    return side < 0 ? saturate_to_int32(-int64_t{side} * whole / 100) : side;
}

} // namespace

vqError display_check_bgpic_free(const vqBGPic& bgpic, const vqDisplay* changed) {
    const vqDisplay* showing = display_showing(bgpic);
    return showing && showing != changed ? ERR_BGPIC_IN_USE : VQ_OK;
}

vqError display_choose_bgpic(vqBGPic& bgpic, const vqDisplay* changed, vqDisplayOptions& options) {
    // Checked before anything is written, so a refusal leaves the options their old picture and
    // size.
    VQ_TRY(display_check_bgpic_free(bgpic, changed));
    options.bgpic = bgpic_share(bgpic);
    options.size = bgpic_script_set(bgpic).size;
    return VQ_OK;
}

vqError display_recheck_bgpic(const vqDisplayOptions& options, const vqDisplay* changed) {
    return options.bgpic ? display_check_bgpic_free(*options.bgpic, changed) : VQ_OK;
}

vqError display_parse_options(vqState* L, int table, const vqDisplay* changed,
                              vqDisplayOptions& options) {
    VQ_TRY(display_parse_regions(L, table, "dragregion", options.drag_regions));
    VQ_TRY(display_parse_regions(L, table, "sizeregion", options.size_regions));
    for (const auto& [key, flag] : FLAG_KEYS)
        options.set(flag, rt_opt_bool(L, table, key).value_or(options.has(flag)));
    read_int(L, table, "x", options.position.x);
    read_int(L, table, "y", options.position.y);
    options.colour = rt_opt_uint(L, table, "color").value_or(options.colour);
    VQ_TRY(read_scaling(L, table, options));
    VQ_TRY(read_picture_and_size(L, table, changed, options));
    options.title = rt_opt_string(L, table, "title").value_or(options.title);
    if (options.title.size() > MAX_TITLE_LENGTH)
        return ERR_WRONG_USAGE;
    // This has to follow read_picture_and_size, which settles the size. Only pixels are stored:
    // -50 at width 640 becomes 320, and stays 320 when a later table changes just the width.
    options.scale_size = {resolve_scale_side(options.scale_size.width, options.size.width),
                          resolve_scale_side(options.scale_size.height, options.size.height)};
    return VQ_OK;
}

vqPoint bgpic_parse_xy_options(vqState* L, int index) {
    if (vm_get_top(L) != index || vm_type(L, index) != VM_TYPE_TABLE)
        return {POSITION_NOT_GIVEN, POSITION_NOT_GIVEN};
    return {rt_opt_int(L, index, "x").value_or(POSITION_NOT_GIVEN),
            rt_opt_int(L, index, "y").value_or(POSITION_NOT_GIVEN)};
}
