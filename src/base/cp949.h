#pragma once
// Code page 949 (Korean, EUC-KR with the unified Hangul extension) at the storage boundary.
// Inside the program every text is UTF-8; tables and legacy files hold code-page-949 bytes,
// whose field widths count bytes. A double-byte character is never cut in half.
#include <cstddef>
#include <string>
#include <string_view>

namespace dapan::cp949 {

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Is b the first byte of a double-byte character?
constexpr bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The longest prefix of bytes that is at most max_bytes long and does not end inside a
// double-byte character.
std::size_t CutPoint(std::string_view bytes, std::size_t max_bytes);
std::string_view Cut(std::string_view bytes, std::size_t max_bytes);

// UTF-8 to code page 949, cut to at most max_bytes on a character boundary.
// Characters the code page lacks become '?'; invalid UTF-8 bytes become '?'.
std::string FromUtf8(std::string_view utf8, std::size_t max_bytes = kNoLimit);

// Code page 949 to UTF-8. A byte sequence that is not code page 949 becomes U+FFFD.
std::string ToUtf8(std::string_view bytes);

// True when every character of the UTF-8 text exists in code page 949.
bool CanEncode(std::string_view utf8);

// Length in code-page-949 bytes of a UTF-8 text (unencodable characters count one byte).
std::size_t ByteLength(std::string_view utf8);

// Is the text well-formed UTF-8?
bool IsValidUtf8(std::string_view text);

}  // namespace dapan::cp949
