// What a file or directory is: its type, size, flags, date and comment.
#include <algorithm>

#include "host/files.h"
#include "host/paths.h"
#include "libs/dos/commands.h"
#include "platform/dates.h"
#include "platform/dos.h"

namespace {

// 05-Mar-2009 14:03:07
std::string date_text(vqDateStamp date) {
    const vqTimeFields at = dos_datestamp_to_tm(date);
    // The month indexes MONTH_NAMES directly, so it counts from 0, and parse_date gives it back
    // the same way. The format takes bare pointers, so the names must end in a NUL.
    return text_format("%.2d-%s-%d %.2d:%.2d:%.2d", at.day, MONTH_NAMES[at.month].data(), at.year,
                       at.hours, at.minutes, at.seconds);
}

// Reads the layout that date_text writes by fixed positions: in 05-Mar-2009 14:03:07 the day is at
// 0, the month at 3, the year at 7, and the time at 12, 15 and 18. Only the length and the
// separators are checked here. With just 18 characters, the seconds start at the closing NUL and
// read as 0.
vqResult<vqDateStamp> parse_date(const std::string& text) {
    if (text.size() < 18 || text[2] != '-' || text[6] != '-' || text[14] != ':' || text[17] != ':')
        return ERR_DATE_FORMAT;
    const auto number_at = [&](size_t start) {
        // The number ends at the first character that is not a digit, so the separators delimit
        // the fields. Saturating keeps an overlong number from wrapping round to a plausible one.
        return saturate_to_int32(std::strtoll(text.c_str() + start, nullptr, 10));
    };
    const auto month = std::ranges::find_if(MONTH_NAMES, [&](std::string_view name) {
        return text_equal_nocase(name, text.substr(3, 3));
    });
    // A month that matches no name gets the index after the last one, and is passed on like that.
    if (const auto date = dos_tm_to_datestamp({.seconds = number_at(18),
                                               .minutes = number_at(15),
                                               .hours = number_at(12),
                                               .day = number_at(0),
                                               .month = int32_t(month - MONTH_NAMES.begin()),
                                               .year = number_at(7)}))
        return *date;
    return ERR_DATE_FORMAT;
}

} // namespace

void dos_push_info_table(vqState* L, const char* name_key, std::string_view name,
                         const vqFileInfo& info) {
    vm_new_table(L);
    rt_table_set_string(L, name_key, name);
    rt_table_set_int(L, "type", info.is_directory() ? DOSTYPE_DIRECTORY : DOSTYPE_FILE);
    // A directory's table has no "size" field, so scripts find nil there.
    if (!info.is_directory())
        rt_table_set_number(L, "size", info.size);
    rt_table_set_number(L, "flags", info.attributes);
    rt_table_set_string(L, "time", date_text(info.date));
    rt_table_set_string(L, "comment", info.comment);
}

// GetFileAttributes(name)
int cmd_get_file_attributes(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const std::string_view name = dos_name_arg(L, 1);
    const vqFileInfo info = VQ_TRY(file_get_info(name));
    const std::string full_name = VQ_TRY(dos_path_full_name(name));
    dos_push_info_table(L, "path", full_name, info);
    return 1;
}

// SetFileAttributes(name, {flags, time, comment})
int cmd_set_file_attributes(vqState* L) {
    rt_check_arg_count(L, 2, 2);
    const std::string_view name = dos_name_arg(L, 1);
    vm_check_table(L, 2);
    // Found once, since reading an option can run script code, which may change the current
    // directory.
    const std::optional<std::string> path = host_path_of(name);
    if (!path || !host_file_kind(*path))
        return error_with_text(ERR_LOCK, name);

    // Unlike most integer options, the flags may come as a string that holds their number.
    if (const auto flags = rt_opt_number(L, 2, "flags");
        flags && !host_set_attributes(*path, to_int32(*flags)))
        return ERR_SET_ATTRIBUTES;
    // The options take effect in the order flags, comment, date, and a failure leaves the earlier
    // ones in force. The time is parsed before the comment is written, so a malformed one stops
    // the command with the comment untouched.
    std::optional<vqDateStamp> date;
    if (const auto time = rt_opt_string(L, 2, "time"))
        date = VQ_TRY(parse_date(*time));
    if (const auto text = rt_opt_string(L, 2, "comment"); text && !host_set_comment(*path, *text))
        return ERR_SET_COMMENT;
    return date && !host_set_date(*path, *date) ? ERR_SET_DATE : VQ_OK;
}

// Exists(name)
int cmd_exists(vqState* L) { return rt_return_number(L, dos_exists(VQ_TRY(dos_only_name_arg(L)))); }

// IsDirectory(name)
int cmd_is_directory(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    // A name that cannot be looked up is an error here, while FileSize answers -1 for it.
    return rt_return_number(L, VQ_TRY(file_get_info(dos_name_arg(L, 1))).is_directory());
}

// FileSize(name)
int cmd_file_size(vqState* L) {
    // Only a bad argument, such as an empty name, fails the command; a failed lookup is kept in
    // the result and becomes -1 below.
    const vqResult<vqFileInfo> info = file_get_info(VQ_TRY(dos_only_name_arg(L)));
    return rt_return_number(L, info ? info->size : -1);
}
