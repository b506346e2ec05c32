/*
 * Converts between microsecond stamps and local calendar fields through the C library's time zone
 * rules.
 */
#include "host/calendar.h"

#include <ctime>

namespace {
constexpr int TM_YEAR_BASE = 1900;
}

vqDateStamp host_current_date() {
    return std::chrono::floor<vqDateStamp::duration>(std::chrono::system_clock::now());
}

vqTimeFields host_local_fields(vqDateStamp date) {
    // Rounding down, not towards zero, keeps moments before 1970 in the right second.
    const time_t seconds =
        std::chrono::floor<std::chrono::seconds>(date).time_since_epoch().count();
    tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900, so 124 becomes 2024.
    return {local.tm_sec,  local.tm_min, local.tm_hour,
            local.tm_mday, local.tm_mon, local.tm_year + TM_YEAR_BASE};
}

vqDateStamp host_date_of_local_fields(const vqTimeFields& fields) {
    tm local{.tm_sec = fields.seconds,
             .tm_min = fields.minutes,
             .tm_hour = fields.hours,
             .tm_mday = fields.day,
             .tm_mon = fields.month,
             .tm_year = fields.year - TM_YEAR_BASE,
             .tm_isdst = -1};
    // With tm_isdst at -1 mktime itself finds out whether summer time applies, and it carries
    // fields that are out of range into the next ones.
    return vqDateStamp(std::chrono::seconds(mktime(&local)));
}
