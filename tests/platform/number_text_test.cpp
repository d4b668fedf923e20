// Numbers in probes, host messages and content notes read as a stream would write them: saved pins and
// the host's parsers depend on the exact text.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "platform/core/number_text.h"

namespace {

// The precision counts significant digits, not decimals: at 6, 1234567 comes out as 1.23457e+06
// and 100.0 as 100. A new stream for each call keeps one precision from leaking into the next.
std::string streamed(double v, int precision) {
    std::ostringstream s;
    s.precision(precision);
    s << v;
    return s.str();
}

TEST(NumberText, WritesWhatAStreamWritesByDefault) {
    // Several values sit at the edge between plain and exponent form. At precision 6, 123456 stays
    // plain, while 999999.5 rounds up to a seventh digit and becomes 1e+06.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             0.5,
                             -3.25,
                             1.0 / 3.0,
                             2.0f / 3.0f,
                             1e-7,
                             123456,
                             1234567,
                             1e21,
                             0.1f,
                             100.0,
                             -1e-300,
                             1e300,
                             0.0001,
                             0.00001234,
                             999999.5,
                             7.25e-5,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    // At 17 digits a widened float shows its error, so 0.1f reads 0.10000000149011612.
    for (int precision : {6, 4, 1, 17})
        for (double v : values)
            EXPECT_EQ(lk::number_text(v, precision), streamed(v, precision)) << v << " at " << precision;
    EXPECT_EQ(lk::number_text(0.25f), "0.25");
}

}  // namespace
