// Dates, and how they read in the user's time zone.
#pragma once

#include <chrono>
#include <cstdint>

using vqDateStamp = std::chrono::sys_time<std::chrono::microseconds>;

struct vqTimeFields {
    int32_t seconds = 0;
    int32_t minutes = 0;
    int32_t hours = 0;
    int32_t day = 1;   // 1 to 31
    int32_t month = 0; // 0 to 11
    int32_t year = 0;  // in full

    friend bool operator==(const vqTimeFields&, const vqTimeFields&) = default;
};

vqDateStamp host_current_date();
vqTimeFields host_local_fields(vqDateStamp date);
vqDateStamp host_date_of_local_fields(const vqTimeFields& fields);
