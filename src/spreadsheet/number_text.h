#pragma once
// How numbers become texts in workbooks: written into cells, shown as cell text, and turned into
// the digits of a student number. Numbers are doubles throughout.
#include <cstddef>
#include <string>

namespace dapan::spreadsheet {

// The shortest decimal text that reads back to exactly the same double, without a spurious
// ".0" and in plain (not exponent) notation for everyday magnitudes:
// 2019001234 → "2019001234", 2.5 → "2.5", 0.1 → "0.1", -0 → "0", 1e300 → "1e+300".
// NaN and infinities (which a cell cannot hold) give "0".
std::string FormatNumber(double value);

// FormatNumber into a buffer of kNumberTextSize characters, without a string; returns the end.
inline constexpr std::size_t kNumberTextSize = 64;
char* FormatNumberTo(char* buffer, double value);

// The integer part of the number (truncated toward zero) in decimal, without leading zeros and
// not limited to 32 bits: 2019001234.9 → "2019001234", -3.7 → "-3", 0.2 → "0".
// Values beyond the 64-bit range are clamped to it; NaN gives "0".
std::string IntegerDigits(double value);

}  // namespace dapan::spreadsheet
