#include "spreadsheet/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dapan::spreadsheet {

char* FormatNumberTo(char* buffer, double value) {
  if (!std::isfinite(value) || value == 0) {  // also -0
    *buffer = '0';
    return buffer + 1;
  }
  const double magnitude = std::fabs(value);
  // Whole numbers (counts, ranks) the quick way, with the digits the general way gives them.
  if (magnitude < 1e15 && value == std::trunc(value)) {
    return std::to_chars(buffer, buffer + kNumberTextSize, static_cast<long long>(value)).ptr;
  }
  // Plain notation between 1e-6 and 1e15 (what people type into a sheet), the shortest
  // round-trip form either way; beyond that the exponent form is shorter and clearer.
  const auto format = magnitude >= 1e-6 && magnitude < 1e15 ? std::chars_format::fixed
                                                            : std::chars_format::general;
  return std::to_chars(buffer, buffer + kNumberTextSize, value, format).ptr;
}

std::string FormatNumber(double value) {
  char buffer[kNumberTextSize];
  return std::string(buffer, FormatNumberTo(buffer, value));
}

std::string IntegerDigits(double value) {
  if (std::isnan(value)) return "0";
  const double truncated = std::trunc(value);
  constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
  std::int64_t whole;
  if (truncated >= kLimit) {
    whole = std::numeric_limits<std::int64_t>::max();
  } else if (truncated <= -kLimit) {
    whole = std::numeric_limits<std::int64_t>::min();
  } else {
    whole = static_cast<std::int64_t>(truncated);
  }
  return std::to_string(whole);
}

}  // namespace dapan::spreadsheet
