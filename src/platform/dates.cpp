#include "platform/dates.h"

#include "base/text.h"

namespace {

// The years that a date text holds in its four digits. A file system whose times span fewer years
// keeps a date beyond them as the nearest time it has.
constexpr int32_t FIRST_YEAR = 1000;
constexpr int32_t LAST_YEAR = 9999;

constexpr const char* WEEKDAY_NAMES[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};

constexpr bool in_range(int32_t value, int32_t first, int32_t last) {
    return value >= first && value <= last;
}

std::chrono::year_month_day day_of(const vqTimeFields& fields) {
    return std::chrono::year(fields.year) / (fields.month + 1) / fields.day;
}

} // namespace

std::optional<vqDateStamp> dos_tm_to_datestamp(const vqTimeFields& fields) {
    if (!in_range(fields.year, FIRST_YEAR, LAST_YEAR) || !in_range(fields.month, 0, 11) ||
        !in_range(fields.day, 1, 31) || !day_of(fields).ok() || !in_range(fields.hours, 0, 23) ||
        !in_range(fields.minutes, 0, 59) || !in_range(fields.seconds, 0, 59))
        return std::nullopt;
    return host_date_of_local_fields(fields);
}

vqTimeFields dos_datestamp_to_tm(vqDateStamp date) { return host_local_fields(date); }

vqTimeFields plat_current_time_fields() { return host_local_fields(host_current_date()); }

std::string plat_date_string(vqDateForm form, const vqTimeFields& at) {
    if (form == vqDateForm::Date)
        return text_format("%.2d-%s-%.2d", at.day, MONTH_NAMES[at.month].data(), at.year % 100);
    if (form == vqDateForm::Time)
        return text_format("%.2d:%.2d:%.2d", at.hours, at.minutes, at.seconds);
    return WEEKDAY_NAMES[std::chrono::weekday(day_of(at)).c_encoding()];
}
