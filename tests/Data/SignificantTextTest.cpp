/*
 * Checks SignificantText, which rounds a double to a given number of significant digits. It uses
 * fixed notation with a trailing point while the decimal exponent is below the digit count and at
 * least -5, and a three-digit exponent form otherwise.
 */
#include "Data/SignificantText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SignificantText, RoundsAndChoosesTheNotation)
{
    struct Case
    {
        double value;
        int digits;
        const char* text;
    };
    // Ties round to even on the exact binary value (0.125 gives 0.12 and 0.375 gives 0.38). A
    // carry can raise the exponent: 99.96 becomes "100.". A digit count of 0 still yields one
    // digit.
    const Case cases[] = {
        {1e30, 5, "1.e+030"},
        {123.456, 2, "1.2e+002"},
        {123.456, 3, "123."},
        {99.96, 3, "100."},
        {0.000012345, 3, "0.0000123"},
        {0.0000012345, 3, "1.23e-006"},
        {-0.0, 30, "-0."},
        {1e-300, 2, "1.e-300"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {1.5, 0, "2."},
        {std::numeric_limits<double>::infinity(), 30, "inf"},
        {-std::numeric_limits<double>::infinity(), 30, "-inf"},
        {std::nan(""), 30, "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignificantText(c.value, c.digits), c.text) << c.value << " with " << c.digits;
}
