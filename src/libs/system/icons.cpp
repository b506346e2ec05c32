/*
 * Reads and writes the properties of icon files for scripts, and sets the program's own icon. A
 * tool type is a line of text in the icon, such as "KEY=value", with parentheses around it when it
 * is disabled. parse_tool_type splits such a line for the table that a script gets, and
 * format_tool_type builds it again from the table that a script passes in.
 */
#include "base/blanks.h"
#include "display/mode_switch.h"
#include "libs/system/commands.h"
#include "platform/icon.h"
#include "runtime/command.h"

namespace {

constexpr std::string_view ICON_SUFFIX = ".info";
constexpr size_t MAX_TOOL_TYPES = 255;

struct ToolType {
    std::string key;
    std::string value;
    bool enabled = true;
};

// The suffix is dropped in any case of letters, so "Game" and "Game.INFO" name the same icon.
std::string icon_name_arg(vqState* L) {
    std::string_view name = text_until_nul(vm_check_string(L, 1));
    if (text_ends_with_nocase(name, ICON_SUFFIX))
        name.remove_suffix(ICON_SUFFIX.size());
    return std::string(name);
}

// Up to the ")" that closes a parenthesis opened before the text.
std::string_view until_closed(std::string_view text) {
    // Starts at 1 for the parenthesis that the caller has already removed. In "va(l)ue)" the inner
    // pair brings the depth to 2 and back, so the result is "va(l)ue".
    int depth = 1;
    for (size_t i = 0; i < text.size(); ++i)
        if ((depth += (text[i] == '(') - (text[i] == ')')) == 0)
            return text.substr(0, i);
    return text;
}

std::string_view parse_value(std::string_view text, bool enabled) {
    text = text_without_leading_blanks(text);
    // A quoted value ends at the next quote and keeps its blanks and parentheses. Without a
    // closing quote, substr limits the length and the rest of the text is taken.
    if (text.starts_with('"'))
        return text.substr(1, text.find('"', 1) - 1);
    if (!enabled)
        text = until_closed(text);
    // For a text of blanks only, npos + 1 wraps to 0 and the value is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Nothing for a blank one.
std::optional<ToolType> parse_tool_type(std::string_view text) {
    text = text_without_leading_blanks(text);
    if (text.empty())
        return std::nullopt;
    ToolType tool_type{.enabled = !text.starts_with('(')};
    // Removes one character, the "(", for a disabled tool type and none for an enabled one.
    text.remove_prefix(!tool_type.enabled);

    const size_t equals = text.find('=');
    if (equals == text.npos) {
        // Ends before the closing parenthesis, so "(QUIET)" gives the key "QUIET".
        tool_type.key = text.substr(0, text.find_first_of(" )"));
    } else {
        tool_type.key = text.substr(0, equals);
        std::erase(tool_type.key, ' ');
        tool_type.value = parse_value(text.substr(equals + 1), tool_type.enabled);
    }
    return tool_type;
}

std::string format_tool_type(const ToolType& tool_type) {
    // An empty value leaves out the equals sign, so a key alone is written as it was read.
    const std::string text = tool_type.key + (tool_type.value.empty() ? "" : "=") + tool_type.value;
    return tool_type.enabled ? text : '(' + text + ')';
}

void push_tool_types(vqState* L, const std::vector<std::string>& texts) {
    vm_new_table(L);
    int32_t index = 0;
    for (const std::string& text : texts) {
        const std::optional<ToolType> tool_type = parse_tool_type(text);
        if (!tool_type)
            continue;
        vm_new_table(L);
        rt_table_set_string(L, "key", tool_type->key);
        rt_table_set_string(L, "value", tool_type->value);
        rt_table_set_int(L, "enabled", tool_type->enabled);
        // Blank lines don't advance the index, so the list has no gaps at which a reader would
        // stop early.
        vm_raw_seti(L, -2, index++);
    }
}

// Returns an owned copy, as the field is popped before the text is used. Nothing comes back for a
// field that is no string.
std::optional<std::string> text_field(vqState* L, int table, const char* key) {
    std::optional<std::string> text;
    vm_get_field(L, table, key);
    if (vm_is_string(L, -1))
        text = text_until_nul(*vm_to_string(L, -1));
    vm_pop(L);
    return text;
}

vqResult<std::vector<std::string>> read_tool_types(vqState* L, int list) {
    std::vector<std::string> texts;
    for (int32_t index = 0;; ++index) {
        vm_raw_geti(L, list, index);
        // An absolute index, which stays right while the field lookups below push and pop.
        const int item = vm_get_top(L);
        if (vm_type(L, item) != VM_TYPE_TABLE)
            return texts;
        // One more than an icon can hold is too many, whatever it holds.
        if (texts.size() == MAX_TOOL_TYPES)
            return ERR_INTERNAL_LIMIT;
        // A script may leave this field out, and the tool type then counts as enabled. Only the
        // key is required.
        const bool enabled = rt_opt_bool(L, item, "enabled").value_or(true);
        const std::optional<std::string> key = text_field(L, item, "key");
        if (!key)
            return ERR_WRONG_USAGE;
        texts.push_back(
            format_tool_type({*key, text_field(L, item, "value").value_or(""), enabled}));
        vm_pop(L);
    }
}

} // namespace

// SetWBIcon(name)
int cmd_set_wb_icon(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    display_set_icon_path(icon_name_arg(L));
    return 0;
}

// type, tool_types, default_tool = GetIconProperties(name)
int cmd_get_icon_properties(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string name = icon_name_arg(L);
    const std::optional<vqIconProperties> icon = icon_get_properties(name);
    if (!icon)
        return error_with_text(ERR_READ_FILE, name);
    vm_push_number(L, icon->type);
    push_tool_types(L, icon->tool_types);
    // Only a project has a default tool. The other types give an empty string, so there are three
    // results either way.
    vm_push_string(L, icon->type == AMIGAICON_PROJECT ? icon->default_tool : "");
    return 3;
}

// SetIconProperties(name, type[, tool_types, default_tool])
int cmd_set_icon_properties(vqState* L) {
    rt_check_arg_count(L, 2, 4);
    const std::string name = icon_name_arg(L);
    const int32_t type = rt_get_int_arg(L, 2);
    const std::string_view default_tool = text_until_nul(vm_opt_string(L, 4, ""));

    vqIconProperties icon{.type = static_cast<uint8_t>(type)};
    if (type == AMIGAICON_PROJECT)
        icon.default_tool = default_tool;
    // A bad list returns from here, before anything is written to the icon. Without a table, the
    // list of tool types stays empty.
    if (rt_has_table_arg(L, 3))
        icon.tool_types = VQ_TRY(read_tool_types(L, 3));
    return icon_put_properties(name, icon);
}
