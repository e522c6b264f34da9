#pragma once
#include <string>

// A number written with a given count of significant digits (1 to 40),
// correctly rounded from its exact value, the same text on every runtime.
// Fixed notation while the decimal exponent of the first digit lies between
// -5 and digits - 1, else one digit, the point, the rest, "e", a sign and at
// least three exponent digits. Zeros at the end of the fraction are dropped
// but the point stays: 100 gives "100.", 0.5 gives "0.5", 1e30 with 30
// digits gives "1.e+030". Infinities and NaN give "inf", "-inf" and "nan".
std::string SignificantText(double value, int digits);
