#pragma once
// Number formatting for the raster G-code writer. Each function writes ASCII
// text into a caller's buffer (at least NumberTextMax bytes), returns the count
// of characters written and writes no terminator. The text is exactly what Qt
// writes for the same value, so files do not change with the formatter:
//  - FormatSignificant6: QString::arg(double), i.e. 'g' with six significant
//    digits, trailing zeros dropped; an exact half rounds away from zero
//    (100.0625 -> "100.063", where printf gives "100.062").
//  - FormatFixed3: QString::number(value, 'f', 3), halves away from zero too.
//  - FormatInteger: plain decimal.
// Pure functions, any thread.

#include <cstdint>

namespace GcodeNumbers {

constexpr int NumberTextMax = 400;

int FormatSignificant6(double value, char *out);
int FormatFixed3(double value, char *out);
int FormatInteger(std::int64_t value, char *out);

} // namespace GcodeNumbers
