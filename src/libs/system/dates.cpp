// The date and the time of day.
#include "platform/dates.h"

#include <algorithm>
#include <cstdlib>

#include "libs/system/commands.h"
#include "runtime/command.h"

namespace {

// The long form, and the part of it that is the date.
constexpr size_t LONG_DATE_LENGTH = std::string_view("05-Jan-2010 09:03:07").size();
// Also the length that CompareDates demands when it compares dates only: 11 characters, against 20
// for the long form.
constexpr size_t DATE_LENGTH = std::string_view("05-Jan-2010").size();

// Year, month, day, hours, minutes, seconds: in the order of their weight.
using vqDateKey = std::array<int64_t, 6>;

// The platform's dates have years of two digits.
int32_t year_of(const vqTimeFields& date) { return 2000 + date.year % 100; }

// "05-Jan-2010" becomes "05-01-2010".
vqResult<std::string> sys_date_numeric_month(std::string_view date) {
    // The name starts at 3, after the day and its dash. The caller has to check the length first,
    // since substr throws on a text shorter than that.
    constexpr size_t OFFSET = 3;
    constexpr size_t LENGTH = 3;
    const auto month = std::ranges::find_if(MONTH_NAMES, [&](std::string_view name) {
        return text_equal_nocase(name, date.substr(OFFSET, LENGTH));
    });
    if (month == MONTH_NAMES.end())
        return ERR_DATE_FORMAT;
    // The name's index counts from 0, so 1 is added: "Jan" becomes "01". The text gets one
    // character shorter, and read_date relies on that for its offsets.
    return std::string(date).replace(OFFSET, LENGTH,
                                     text_format("%.2td", month - MONTH_NAMES.begin() + 1));
}

// Turns a date into numbers that compare in order of time. "05-Jan-2010 09:03:07" gives 2010, 1,
// 5, 9, 3, 7.
vqResult<vqDateKey> read_date(std::string_view date, size_t length) {
    if (date.size() != length)
        return ERR_DATE_FORMAT;
    const std::string text = VQ_TRY(sys_date_numeric_month(date));
    // Each number ends at the first character that is no digit. A date without a time has no text
    // at 11 and beyond, so its hours, minutes and seconds are 0.
    const auto field = [&](size_t offset) {
        return offset < text.size() ? std::strtoll(&text[offset], nullptr, 10) : 0;
    };
    return vqDateKey{field(6), field(3), field(0), field(11), field(14), field(17)};
}

} // namespace

// GetDate([long])
int cmd_get_date(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    if (rt_opt_int_arg(L, 1, 0) == 0)
        return rt_return_string(L, plat_date_string(vqDateForm::Date));
    // The clock is read once for both halves, so that midnight can't fall between the date and the
    // time.
    const vqTimeFields now = plat_current_time_fields();
    return rt_return_string(
        L, text_format("%.2d-%.3s-%d ", now.day, MONTH_NAMES[now.month].data(), year_of(now)) +
               plat_date_string(vqDateForm::Time, now));
}

// GetTime([with_seconds])
int cmd_get_time(vqState* L) {
    rt_check_arg_count(L, 0, 1);
    const std::string time = plat_date_string(vqDateForm::Time);
    // Cuts from the last colon on: "09:03:07" becomes "09:03".
    return rt_return_string(L,
                            rt_opt_int_arg(L, 1, 0) != 0 ? time : time.substr(0, time.rfind(':')));
}

// GetWeekday()
int cmd_get_weekday(vqState* L) {
    rt_check_arg_count(L, 0, 0);
    return rt_return_string(L, plat_date_string(vqDateForm::Weekday));
}

// GetDateNum(part)
int cmd_get_date_num(vqState* L) {
    rt_check_arg_count(L, 1, 1);
    const vqTimeFields now = plat_current_time_fields();
    switch (rt_get_int_arg(L, 1)) {
    case DATEYEAR:
        return rt_return_number(L, year_of(now));
    case DATEMONTH:
        // The platform's months count from 0, those of scripts from 1.
        return rt_return_number(L, now.month + 1);
    case DATEDAY:
        return rt_return_number(L, now.day);
    case DATETIME:
        // Packs the time into decimal digits: 09:03:07 gives 90307, without the leading zero.
        return rt_return_number(L, now.hours * 10000 + now.minutes * 100 + now.seconds);
    default:
        return rt_return_number(L, 0);
    }
}

// CompareDates(first, second[, date_only]) tells which is the later one: 1, 2, or 0 for neither.
int cmd_compare_dates(vqState* L) {
    rt_check_arg_count(L, 2, 3);
    const std::string_view first_text = vm_check_string(L, 1);
    const std::string_view second_text = vm_check_string(L, 2);
    const size_t length = rt_opt_int_arg(L, 3, 0) != 0 ? DATE_LENGTH : LONG_DATE_LENGTH;
    const vqDateKey first = VQ_TRY(read_date(first_text, length));
    const vqDateKey second = VQ_TRY(read_date(second_text, length));
    // Arrays compare from their first element on, so the year decides before the month, and so on
    // down to the seconds.
    return rt_return_number(L, first > second ? 1 : second > first ? 2 : 0);
}
