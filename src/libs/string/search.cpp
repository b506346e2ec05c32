// Finding, counting, replacing and splitting.
#include <algorithm>
#include <cstring>

#include "base/memory.h"
#include "libs/string/commands.h"
#include "runtime/command.h"

namespace {

constexpr size_t NOT_FOUND = std::string_view::npos;

// `from` must not lie past the end, or the remaining size would wrap around. vqSearch::next() sees
// to that.
size_t string_search(std::string_view text, std::string_view needle, size_t from) {
    if (needle.size() == 1)
        return text.find(needle[0], from);
    const void* match =
        memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return match ? static_cast<const char*>(match) - text.data() : NOT_FOUND;
}

size_t string_search_nocase(std::string_view text, std::string_view needle, size_t from) {
    const auto same = [](char a, char b) { return char_lower(a) == char_lower(b); };
    const auto match =
        std::search(text.begin() + from, text.end(), needle.begin(), needle.end(), same);
    // The end of the text means no match. An empty needle would match at once, but next() turns it
    // away before.
    return match == text.end() ? NOT_FOUND : match - text.begin();
}

// The occurrences of `needle` that do not overlap, from left to right.
struct vqSearch {
    std::string_view text;
    std::string_view needle;
    bool exact = true;
    size_t position = 0;

    // A match moves the position behind the needle, so "aaaa" holds "aa" twice, at 0 and 2. A miss
    // moves it to the end, so later calls fail at once. A start past the end is caught here too.
    size_t next() {
        if (needle.empty() || position >= text.size())
            return NOT_FOUND;
        const size_t match = (exact ? string_search : string_search_nocase)(text, needle, position);
        position = match == NOT_FOUND ? text.size() : match + needle.size();
        return match;
    }
};

// (text, needle, ...[, exact[, start]]), where `string_count` strings come first.
vqResult<vqSearch> read_search(vqState* L, int string_count) {
    rt_check_arg_count(L, string_count, string_count + 2);
    vqSearch search{vm_check_string(L, 1), vm_check_string(L, 2)};
    // Has the replacement of ReplaceStr checked before the optional numbers are read.
    vm_check_string(L, string_count);
    search.exact = rt_opt_int_arg(L, string_count + 1, 1) != 0;
    const int32_t start = rt_opt_int_arg(L, string_count + 2, 0);
    if (start < 0)
        return ERR_WRONG_USAGE;
    search.position = start;
    return search;
}

} // namespace

// FindStr(text, needle[, exact[, start]])
int cmd_find_str(vqState* L) {
    const size_t match = VQ_TRY(read_search(L, 2)).next();
    // The -1.0 makes the whole expression a double; an integer -1 would turn into a huge size_t.
    return rt_return_number(L, match == NOT_FOUND ? -1.0 : match);
}

// CountStr(text, needle[, exact[, start]])
int cmd_count_str(vqState* L) {
    vqSearch search = VQ_TRY(read_search(L, 2));
    size_t count = 0;
    while (search.next() != NOT_FOUND)
        ++count;
    return rt_return_number(L, count);
}

// ReplaceStr(text, needle, replacement[, exact[, start]])
int cmd_replace_str(vqState* L) {
    vqSearch search = VQ_TRY(read_search(L, 3));
    const std::string_view replacement = vm_check_string(L, 3);
    std::string result;
    result.reserve(search.text.size());
    size_t copied = 0;
    // `copied` marks the end of the previous match and is taken from the position before the next
    // search moves it. For "a-b" with "+" for "-", the loop appends "a" and "+", and the return
    // adds "b". As it begins at 0, text before the start argument is kept.
    for (size_t match; (match = search.next()) != NOT_FOUND; copied = search.position) {
        if (!mem_fits(result.size() + replacement.size()))
            return ERR_OUT_OF_MEMORY;
        result.append(search.text, copied, match - copied).append(replacement);
    }
    return rt_return_string(L, result.append(search.text, copied));
}

// SplitStr(text, separator)
int cmd_split_str(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    std::string_view rest = vm_check_string(L, 1);
    const std::string_view separator = vm_check_string(L, 2);
    if (separator.size() != 1)
        return ERR_WRONG_USAGE;

    // The table stays just below each pushed piece, hence the index -2. Pieces are numbered from
    // 0.
    vm_new_table(L);
    int32_t count = 0;
    // Each round takes the text before the separator and drops both from `rest`. Separators side
    // by side give empty pieces: "a,,b" yields "a", "" and "b".
    for (size_t end; (end = rest.find(separator[0])) != NOT_FOUND; rest.remove_prefix(end + 1)) {
        vm_push_string(L, rest.substr(0, end));
        vm_raw_seti(L, -2, count++);
    }
    // What follows the last separator is always stored, up to its first zero byte, so an empty
    // text still gives one piece and the count is at least 1.
    vm_push_string(L, text_until_nul(rest));
    vm_raw_seti(L, -2, count++);
    vm_push_number(L, count);
    return 2;
}
