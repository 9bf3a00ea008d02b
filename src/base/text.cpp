/*
 * Cuts, pads, parses and splits the fixed-width texts of tables, workbooks and settings.
 * ParseIntPrefix and ParseInt share SignedDigits: the first reads only a byte-limited prefix and
 * skips no blanks, the second skips leading blanks and tabs and clamps the result to the int
 * range.
 */
#include "base/text.h"

#include <limits>

#include "base/cp949.h"

namespace dapan {

std::string CopyTrimmed(std::string_view text, std::size_t n) {
  std::string_view cut = cp949::Cut(text, n);
  while (!cut.empty() && cut.back() == ' ') cut.remove_suffix(1);
  return std::string(cut);
}

std::string PadCopy(std::string_view text, std::size_t width) {
  std::string out(cp949::Cut(text, width));
  // resize only pads here, since the cut text is never longer than width: "ab" at width 4 becomes
  // "ab  ".
  out.resize(width, ' ');
  return out;
}

namespace {

// Digits after an optional sign, starting at text[pos]; saturating at int64.
std::int64_t SignedDigits(std::string_view text, std::size_t pos) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    const int digit = text[pos] - '0';
    // The test keeps value * 10 + digit within int64, and once the value would pass kMax it stays
    // at kMax for every later digit; a negative result is then -kMax, not the int64 minimum.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

std::int64_t ParseIntPrefix(std::string_view text, std::size_t n) {
  // No blank is skipped here, so " 5" reads 0, as its first byte is neither a sign nor a digit.
  return SignedDigits(text.substr(0, n), 0);
}

int ParseInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  const std::int64_t value = SignedDigits(text, pos);
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string GetToken(std::string_view line, char separator, int n) {
  std::string token;
  int index = 1;
  for (const char c : line) {
    if (c == '\r' || c == '\n') continue;
    if (c == separator) {
      if (index == n) return token;
      ++index;
      continue;
    }
    if (index == n) token += c;
  }
  // A line with fewer separators ends with index below n, so the collected text is dropped: "a,b"
  // gives "b" for n 2 and "" for n 3.
  return index == n ? token : std::string();
}

}  // namespace dapan
