#pragma once
// Small text helpers used wherever fixed-width texts from tables, workbooks and settings are read.
#include <cstdint>
#include <string>
#include <string_view>

namespace dapan {

// At most n bytes of text (stopping at its end), trailing blanks removed.
// Used on code-page-949 field bytes, so it never ends inside a double-byte character.
std::string CopyTrimmed(std::string_view text, std::size_t n);

// Exactly width bytes: the text cut at width (not inside a double-byte character), then blanks.
std::string PadCopy(std::string_view text, std::size_t width);

// Integer value of the first n characters: leading decimal digits after an optional sign;
// none gives 0. Saturates instead of overflowing.
std::int64_t ParseIntPrefix(std::string_view text, std::size_t n);

// Text to integer: leading blanks, an optional sign, then decimal digits; no digits gives 0.
// Saturates at the int range instead of overflowing.
int ParseInt(std::string_view text);

// Removes blanks, tabs, CR and LF from both ends.
std::string_view TrimBlanks(std::string_view text);

// Removes the blanks (' ') at the end: the padding of a fixed-width field. Works on UTF-8 and on
// code-page-949 text alike, as no byte of a double-byte character is a blank.
std::string_view TrimTrailingBlanks(std::string_view text);

// The n-th token (1-based) of line, tokens ending at separator or at the end of the line; CR and
// LF are ignored wherever they stand. Empty when the line has fewer tokens.
std::string GetToken(std::string_view line, char separator, int n);

}  // namespace dapan
