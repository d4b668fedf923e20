#pragma once
// A local calendar date and time of day, as pickers and the log show them.
#include <string>

namespace lk {

struct DateTime {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    // "1992-05-10 00:00:00": the text form every report of a date-time uses.
    std::string text() const;
    // False for a month or day that does not exist (30 February) or a time outside a day.
    bool valid() const;
    // The local calendar time of `seconds` since the epoch.
    static DateTime from_seconds(double seconds);
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

int days_in_month(int year, int month);

}  // namespace lk
