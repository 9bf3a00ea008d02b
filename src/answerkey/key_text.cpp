#include "answerkey/key_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/text.h"

namespace dapan::answerkey {

namespace {
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
}  // namespace

std::int32_t ParsePoints(std::string_view text) {
  const std::size_t dot = text.find('.');
  // ParseInt saturates at the int range, so the product below cannot overflow 64 bits.
  std::int64_t hundredths = std::int64_t{ParseInt(text.substr(0, dot))} * 100;
  if (dot != std::string_view::npos) {
    const std::string_view fraction = text.substr(dot + 1);
    if (fraction.size() > 0) hundredths += 10 * DigitValue(fraction[0]);
    if (fraction.size() > 1) hundredths += DigitValue(fraction[1]);
  }
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(hundredths, kMin, kMax));
}

std::string FormatPoints(std::int64_t hundredths) {
  if (hundredths == 0) return {};
  // to_chars rather than printf: the windows set the process locale, whose decimal mark may
  // not be '.'.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(hundredths) / 100.0,
                                 std::chars_format::general, 6);
  return std::string(text, end.ptr);
}

}  // namespace dapan::answerkey
