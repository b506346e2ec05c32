/*
 * Checks a list's text without keeping the names. app_check_link_list cuts off one line at a time,
 * line_is_valid decides whether it holds at most one name, and the first bad line ends the check.
 */
#include "app/link_list.h"

#include <algorithm>

namespace {

// The limit lets npos mean "to the end": a search that finds nothing empties the view instead of
// cutting past its end, which would be undefined.
void drop_until(std::string_view& text, size_t position) {
    text.remove_prefix(std::min(position, text.size()));
}

bool line_is_valid(std::string_view line) {
    drop_until(line, line.find_first_not_of(" \t\r"));
    if (line.starts_with('"')) {
        const size_t closing_quote = line.find('"', 1);
        // An opening quote without a partner makes the line bad.
        if (closing_quote == line.npos)
            return false;
        drop_until(line, closing_quote + 1);
    } else {
        drop_until(line, line.find_first_of(" \t\r"));
    }
    // Only blanks may follow the name: a b leaves " b" and fails, while "a b" in quotes leaves
    // nothing and passes. A blank line passes too.
    return line.find_first_not_of(" \t\r") == line.npos && std::ranges::count(line, '\r') <= 1;
}

} // namespace

vqError app_check_link_list(std::string_view list) {
    while (!list.empty()) {
        const std::string_view line = list.substr(0, list.find('\n'));
        if (!line_is_valid(line))
            return ERR_LINK_DATABASE;
        // The extra one is the newline. A last line without one is covered by the limit in
        // drop_until.
        drop_until(list, line.size() + 1);
    }
    return VQ_OK;
}
