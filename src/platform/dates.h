// Dates as scripts read and write them: local time, English names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/calendar.h"

constexpr std::array<std::string_view, 12> MONTH_NAMES = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Nothing for a day or time that does not exist, or for a year that has not four digits.
std::optional<vqDateStamp> dos_tm_to_datestamp(const vqTimeFields& fields);
vqTimeFields dos_datestamp_to_tm(vqDateStamp date);

vqTimeFields plat_current_time_fields();

enum class vqDateForm {
    Date,    // 05-Mar-09
    Time,    // 14:03:07
    Weekday, // Thursday
};

std::string plat_date_string(vqDateForm form, const vqTimeFields& at = plat_current_time_fields());
