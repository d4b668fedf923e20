/*
 * Turns seconds since the epoch into local calendar fields, checks that such fields name a real
 * date and time, and prints them; valid() leans on days_in_month for the month and leap-year
 * rules.
 */
#include "platform/services/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace lk {

int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days makes valid() reject the month, as no day from 1 up fits.
    if (month < 1 || month > 12) return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool DateTime::valid() const {
    return year >= 1 && year <= 9999 && day >= 1 && day <= days_in_month(year, month) && hour >= 0 &&
           hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

DateTime DateTime::from_seconds(double seconds) {
    // Floor, not truncation: -0.5 becomes -1, the second that holds it.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTime::text() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

}  // namespace lk
