#include "app/declaration.h"

#include <algorithm>
#include <unordered_map>

#include "base/scope.h"
#include "base/text.h"
#include "display/graphics/pixel_cache.h"
#include "display/screen.h"
#include "runtime/error_policy.h"
#include "runtime/linked_files.h"
#include "runtime/options.h"
#include "runtime/progress.h"
#include "runtime/results.h"
#include "runtime/settings.h"
#include "vm/embedder.h"

namespace {

using Type = vqDeclarationType;
using Declarations = std::vector<vqDeclaration>;

constexpr int32_t MODE_READ = 1005;

// By vqDeclarationType.
constexpr std::string_view COMMANDS[] = {
    "LoadBGPic",     "LoadBrush",  "LoadAnim", "OpenMusic", "LoadSample",    "CreateButton",
    "CreateKeyDown", "LoadSprite", "OpenFile", "OpenFont",  "CreateDisplay",
};

struct FlagKey {
    vqDisplayFlag flag;
    const char* key;
    int32_t value = 1;
};

// Of two rows for one key, the later wins.
constexpr FlagKey DISPLAY_FLAG_KEYS[] = {
    {DISPLAY_ACTIVE, "active"},
    {DISPLAY_HIDDEN, "hidden"},
    {DISPLAY_BORDERLESS, "borderless"},
    {DISPLAY_SIZEABLE, "sizeable"},
    {DISPLAY_FIXED, "fixed"},
    {DISPLAY_NO_HIDE, "nohide"},
    {DISPLAY_NO_MODE_SWITCH, "nomodeswitch"},
    {DISPLAY_AUTO_SCALE, "scalemode", 1},
    {DISPLAY_LAYER_SCALE, "scalemode", 2},
    {DISPLAY_SMOOTH_SCALE, "smoothscale"},
    {DISPLAY_HIDE_POINTER, "hidepointer"},
    {DISPLAY_LAYERS, "layers"},
    {DISPLAY_USE_QUARTZ, "usequartz"},
    {DISPLAY_NO_CLOSE, "noclose"},
};

// Preparing the list

bool declares_first(const Declarations& declarations, Type type) {
    return std::ranges::any_of(declarations, [type](const vqDeclaration& declaration) {
        return declaration.type == type && declaration.id == 1;
    });
}

void take_command_line(vqDisplayDesc& display, const vqDisplaySettings& settings) {
    display.flags |= settings.display_flags & ~display.flags_given;
    if (display.scale.width == 0)
        display.scale.width = settings.scale_width;
    if (display.scale.height == 0)
        display.scale.height = settings.scale_height;
}

bool has_frames(Type type) { return type == Type::Anim || type == Type::Sprite; }

void mark_shared_files(Declarations& declarations) {
    std::unordered_map<std::string, vqDeclaration*> first_loads;
    for (vqDeclaration& declaration : declarations) {
        if (declaration.type != Type::Brush && !has_frames(declaration.type))
            continue;
        vqDeclaration*& first = first_loads[rt_str_lower(declaration.name)];
        if (first) {
            declaration.picture.cached_load = true;
            first->picture.cache = true;
            first->picture.cache_alpha |= declaration.load_alpha == 1 && first->load_alpha == 0;
        } else if (declaration.type == Type::Brush || declaration.picture.frames != 0) {
            first = &declaration;
        }
    }
}

// The arguments

void set_rect(vqState* L, vqRect area) {
    rt_table_set_int(L, "width", area.width);
    rt_table_set_int(L, "height", area.height);
    rt_table_set_int(L, "x", area.x);
    rt_table_set_int(L, "y", area.y);
}

void push_picture_options(vqState* L, const vqDeclaration& declaration) {
    const vqPictureDesc& picture = declaration.picture;
    vm_new_table(L);
    if (declaration.transparency != SETTING_NOT_GIVEN)
        rt_table_set_int(L, "transparency", declaration.transparency);
    rt_table_set_int(L, "loadalpha", declaration.load_alpha);
    if (declaration.type == Type::BGPic)
        return;

    set_rect(L, picture.area);
    if (picture.global_alpha != SETTING_NOT_GIVEN)
        rt_table_set_int(L, "globalalpha", picture.global_alpha);
    if (has_frames(declaration.type)) {
        rt_table_set_int(L, "frames", picture.frames);
        rt_table_set_int(L, "fpr", picture.frames_per_row);
    }
    if (declaration.type == Type::Anim)
        rt_table_set_int(L, "fromdisk", picture.from_disk);
    if (picture.cache) {
        rt_table_set_string(L, "cache", declaration.name);
        rt_table_set_int(L, "cachealpha", picture.cache_alpha);
    }
    if (picture.cached_load)
        rt_table_set_string(L, "cachedload", declaration.name);
}

void set_regions(vqState* L, const char* key, const std::vector<vqRegion>& regions) {
    if (regions.empty())
        return;
    vm_new_table(L);
    int32_t index = 0;
    for (const vqRegion& region : regions) {
        vm_new_table(L);
        rt_table_set_int(L, "type", region.type);
        set_rect(L, region.area);
        vm_raw_seti(L, -2, index++);
    }
    vm_set_field(L, -2, key);
}

void push_display_options(vqState* L, const vqDeclaration& declaration, bool has_first_bgpic) {
    const vqDisplayDesc& display = declaration.display;
    const bool is_first = declaration.id == 1;
    const bool is_desktop = is_first && rt_get_applet().desktop_display;

    vm_new_table(L);
    rt_table_set_string(L, "title", display.title);
    rt_table_set_int(L, "x", display.area.x);
    rt_table_set_int(L, "y", display.area.y);
    if (display.scale.width != 0)
        rt_table_set_int(L, "scalewidth", display.scale.width);
    if (display.scale.height != 0)
        rt_table_set_int(L, "scaleheight", display.scale.height);

    if (display.flags & DISPLAY_ON_BGPIC) {
        rt_table_set_int(L, "bgpic", display.bgpic);
    } else if (is_first && has_first_bgpic) {
        rt_table_set_int(L, "bgpic", 1);
    } else {
        const vqSize size = is_desktop ? display_screen_size() : display.area.size();
        rt_table_set_int(L, "width", size.width);
        rt_table_set_int(L, "height", size.height);
        rt_table_set_number(L, "color", display.color);
    }

    for (const FlagKey& row : DISPLAY_FLAG_KEYS)
        if (display.flags & row.flag)
            rt_table_set_int(L, row.key, row.value);
    if (is_desktop)
        rt_table_set_int(L, "private2", 1);
    set_regions(L, "dragregion", display.drag_regions);
    set_regions(L, "sizeregion", display.size_regions);
}

void push_corners(vqState* L, const vqButtonDesc& button) {
    for (const vqPoint corner : {button.first_corner, button.second_corner}) {
        vm_push_number(L, corner.x);
        vm_push_number(L, corner.y);
    }
}

// A key and a font are named, whatever the declaration says of data.
std::string file_argument(const vqDeclaration& declaration) {
    const bool is_file = declaration.type != Type::Key && declaration.type != Type::Font;
    if (declaration.data_length == 0 || !is_file)
        return declaration.name;
    return rt_applet_data_path(declaration.name, declaration.data_offset, declaration.data_length);
}

void push_arguments(vqState* L, const vqDeclaration& declaration, bool has_first_bgpic) {
    const Type type = declaration.type;
    vm_push_number(L, declaration.id);
    if (type == Type::Display)
        return push_display_options(L, declaration, has_first_bgpic);
    if (type == Type::Button)
        return push_corners(L, declaration.button);

    vm_push_string(L, file_argument(declaration));
    if (type == Type::BGPic || type == Type::Brush || has_frames(type))
        push_picture_options(L, declaration);
    else if (type == Type::File)
        vm_push_number(L, MODE_READ);
    else if (type == Type::Font)
        vm_push_number(L, declaration.transparency);
}

// The calls

vqError carry_out(vqState* L, const vqDeclaration& declaration, bool has_first_bgpic) {
    const std::string_view command = COMMANDS[static_cast<size_t>(declaration.type)];
    vqError returned = VQ_OK;
    const vqError raised = vm_run_protected(L, [&] {
        vm_get_field(L, VM_GLOBALS_INDEX, rt_str_lower(command));
        const int function = vm_get_top(L);
        push_arguments(L, declaration, has_first_bgpic);
        returned = vm_call(L, vm_get_top(L) - function, 0);
    });

    const vqError error = raised != VQ_OK ? raised : returned;
    if (error != VQ_OK) {
        vm_error_line = declaration.source_line;
        rt_error_site.function = declaration.type == Type::Button ? "" : command;
    }
    return error;
}

vqError carry_out_all(vqState* L, const Declarations& declarations) {
    const vqOverride running(rt_settings.declarations_running, true);
    const vqOverride quiet(rt_settings.quiet, true);
    const bool has_first_bgpic = declares_first(declarations, Type::BGPic);
    for (const bool displays : {false, true})
        for (const vqDeclaration& declaration : declarations)
            if ((declaration.type == Type::Display) == displays)
                VQ_TRY(carry_out(L, declaration, has_first_bgpic));
    return VQ_OK;
}

} // namespace

vqError app_run_declarations(vqState* L, std::vector<vqDeclaration> declarations) {
    rt_print_progress(MSG_LOADING_APPLET, rt_get_clargs().script_path);
    if (!declares_first(declarations, Type::Display))
        declarations.emplace_back();
    if (const vqAppletConfig& applet = rt_get_applet(); !applet.settings_locked)
        for (vqDeclaration& declaration : declarations)
            take_command_line(declaration.display, applet);
    mark_shared_files(declarations);

    rt_settings.position_valid = true; // a failure leaves it on, for the report
    VQ_TRY(carry_out_all(L, declarations));
    rt_settings.position_valid = false;

    pixcache_free_all();
    rt_print_done();
    return VQ_OK;
}
