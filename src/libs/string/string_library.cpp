/*
 * Cuts, joins, trims and converts byte strings for scripts, and lists the commands in the table
 * that registers them. Each handler checks its argument count, reads its arguments as views, and
 * returns the number of results it left on the stack or an error code. Cutting goes through slice,
 * which tolerates positions out of range, so a handler tests for negative numbers only where the
 * command refuses them.
 */
#include "libs/string/string_library.h"

#include <algorithm>

#include "libs/string/commands.h"
#include "runtime/command.h"

namespace {

// The bytes of `text` that lie from `begin` up to `end`, whatever those are.
std::string_view slice(std::string_view text, int64_t begin, int64_t end = INT64_MAX) {
    // Bounds out of range are pulled in, since substr throws for a start past the end. On "hello",
    // -2 to 3 becomes 0 to 3, and 7 to 9 becomes 5 to 5, an empty piece.
    begin = std::clamp<int64_t>(begin, 0, std::ssize(text));
    // Needs the clamped begin as its lower bound: an end before it then gives an empty piece, not
    // a negative length.
    end = std::clamp<int64_t>(end, begin, std::ssize(text));
    return text.substr(begin, end - begin);
}

int return_joined(vqState* L, std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string joined;
    joined.reserve(a.size() + b.size() + c.size());
    return rt_return_string(L, joined.append(a).append(b).append(c));
}

// Chr(code)
int cmd_chr(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const int32_t code = rt_get_int_arg(L, 1);
    // Must come before the narrowing cast, which would turn 256 into 0.
    if (code < 0 || code > UINT8_MAX)
        return ERR_WRONG_USAGE;
    const char byte = static_cast<char>(code);
    // Code 0 gives an empty string, because the text is cut at its NUL.
    return rt_return_string(L, text_until_nul({&byte, 1}));
}

// Asc(text)
int cmd_asc(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string_view text = vm_check_string(L, 1);
    // The unsigned cast keeps high bytes positive where char is signed: 0xE9 gives 233, not -23.
    return rt_return_number(L, text.empty() ? 0 : static_cast<uint8_t>(text[0]));
}

// StrLen(text)
int cmd_str_len(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    return rt_return_number(L, vm_check_string(L, 1).size());
}

// Answers StrLen from the text alone, so it has to agree with cmd_str_len: both count bytes, NUL
// bytes included.
constexpr vqQuickForm LENGTH{
    .of_text = [](std::string_view text) { return static_cast<double>(text.size()); }};

// StrToArray(text)
int cmd_str_to_array(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqByteView bytes = bytes_of(vm_check_string(L, 1));
    vm_new_table(L);
    // Goes one step past the last byte to store a closing 0: "AB" gives 65, 66, 0, and an empty
    // text gives a single 0.
    for (size_t index = 0; index <= bytes.size(); ++index) {
        vm_push_number(L, index < bytes.size() ? bytes[index] : 0);
        vm_raw_seti(L, -2, index);
    }
    return 1;
}

// LeftStr(text, count)
int cmd_left_str(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view text = vm_check_string(L, 1);
    return rt_return_string(L, slice(text, 0, rt_get_int_arg(L, 2)));
}

// RightStr(text, count)
int cmd_right_str(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view text = vm_check_string(L, 1);
    // Taking 2 of "hello" starts at 3. A count above the length makes the start negative, which
    // slice turns into the whole text.
    return rt_return_string(L, slice(text, std::ssize(text) - rt_get_int_arg(L, 2)));
}

// MidStr(text, position, count)
int cmd_mid_str(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const std::string_view text = vm_check_string(L, 1);
    // 64 bits wide, so that adding the count can't overflow. A negative position uses up part of
    // the count: -1 and 3 on "hello" give "he".
    const int64_t position = rt_get_int_arg(L, 2);
    return rt_return_string(L, slice(text, position, position + rt_get_int_arg(L, 3)));
}

// UnleftStr(text, count)
int cmd_unleft_str(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view text = vm_check_string(L, 1);
    const int32_t count = rt_get_int_arg(L, 2);
    if (count < 0)
        return ERR_WRONG_USAGE;
    // Drops the last bytes: 2 on "hello" gives "hel".
    return rt_return_string(L, slice(text, 0, std::ssize(text) - count));
}

// UnrightStr(text, count)
int cmd_unright_str(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view text = vm_check_string(L, 1);
    const int32_t count = rt_get_int_arg(L, 2);
    if (count < 0)
        return ERR_WRONG_USAGE;
    // Drops the first bytes: 2 on "hello" gives "llo". The rest also ends at its first NUL, unlike
    // in cmd_unleft_str.
    return rt_return_string(L, text_until_nul(slice(text, count)));
}

// UnmidStr(text, position, count)
int cmd_unmid_str(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    const std::string_view text = vm_check_string(L, 1);
    const int64_t position = rt_get_int_arg(L, 2);
    const int32_t count = rt_get_int_arg(L, 3);
    if (position < 0 || count < 0)
        return ERR_WRONG_USAGE;
    // With nothing to remove, the text is cut at its first NUL; the joined result below keeps such
    // bytes.
    if (count == 0)
        return rt_return_string(L, text_until_nul(text));
    return return_joined(L, slice(text, 0, position), slice(text, position + count));
}

// InsertStr(text, insertion, position[, overwrite])
int cmd_insert_str(vqState* L) {
    rt_check_arg_count(L, 3, 4);
    const std::string_view text = vm_check_string(L, 1);
    const std::string_view insertion = vm_check_string(L, 2);
    const int32_t position = rt_get_int_arg(L, 3);
    // Overwriting skips as many bytes as the insertion has: "XY" at 1 in "hello" gives "hXYlo"
    // instead of "hXYello".
    const int64_t overwritten = rt_opt_int_arg(L, 4, 0) != 0 ? std::ssize(insertion) : 0;
    if (position < 0)
        return ERR_WRONG_USAGE;
    if (text.empty() || insertion.empty())
        return rt_return_string(L, text_until_nul(text.empty() ? insertion : text));
    return return_joined(L, slice(text, 0, position), insertion,
                         slice(text, position + overwritten));
}

// AddStr(first, second)
int cmd_add_str(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    vm_check_string(L, 1);
    vm_check_string(L, 2);
    vm_concat(L, 2);
    return 1;
}

// TrimStr(text, character, at_end)
int cmd_trim_str(vqState* L) {
    rt_check_arg_count(L, 3, 3);
    std::string_view text = vm_check_string(L, 1);
    const std::string_view character = vm_check_string(L, 2);
    const bool at_end = rt_get_int_arg(L, 3) != 0;
    if (character.size() != 1)
        return ERR_WRONG_USAGE;
    // Only one of the two loops can run. It removes every repeat on its side, so "xxaxx" becomes
    // "xxa" here, and a text of nothing else ends up empty.
    while (at_end && text.ends_with(character[0]))
        text.remove_suffix(1);
    while (!at_end && text.starts_with(character[0]))
        text.remove_prefix(1);
    return rt_return_string(L, text);
}

// UpperStr(text), LowerStr(text)
template <char (*convert)(char)>
int cmd_change_case(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // A copy, since the view shows the VM's own string, which must not change.
    std::string text(vm_check_string(L, 1));
    for (char& byte : text)
        byte = convert(byte);
    return rt_return_string(L, text);
}

constexpr vqLibReg COMMANDS[] = {
    {"Chr", cmd_chr},
    {"Asc", cmd_asc},
    {"StrLen", cmd_str_len, &LENGTH},
    {"StrToArray", cmd_str_to_array},
    {"LeftStr", cmd_left_str},
    {"RightStr", cmd_right_str},
    {"MidStr", cmd_mid_str},
    {"UnleftStr", cmd_unleft_str},
    {"UnrightStr", cmd_unright_str},
    {"UnmidStr", cmd_unmid_str},
    {"InsertStr", cmd_insert_str},
    {"AddStr", cmd_add_str},
    {"TrimStr", cmd_trim_str},
    {"UpperStr", cmd_change_case<char_upper>},
    {"LowerStr", cmd_change_case<char_lower>},
    {"FindStr", cmd_find_str},
    {"CountStr", cmd_count_str},
    {"ReplaceStr", cmd_replace_str},
    {"SplitStr", cmd_split_str},
    {"StrStr", cmd_str_str},
    {"HexStr", cmd_hex_str},
    {"BinStr", cmd_bin_str},
    {"PadNum", cmd_pad_num},
    {"ToString", cmd_to_string},
    {"Val", cmd_val},
    {"ToNumber", cmd_to_number},
};

} // namespace

void string_library_open(vqState* L) { rt_register_library(L, "string", COMMANDS); }
