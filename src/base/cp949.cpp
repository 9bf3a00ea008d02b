#include "base/cp949.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace dapan::cp949 {
namespace {

// One conversion descriptor per direction and thread, opened on first use: iconv_open is far
// slower than converting a field, and the roster and table convert thousands of fields.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts text; on an invalid or unconvertible sequence appends `replacement` and skips
  // `skip(in, left)` input bytes. Returns false when anything was replaced.
  template <typename Skip>
  bool Convert(std::string_view text, std::string_view replacement, Skip skip, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    bool clean = true;
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    char buffer[1024];
    while (in_left > 0) {
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t rc = iconv(cd_, &in, &in_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace and step over it.
      clean = false;
      out.append(replacement);
      const std::size_t n = skip(reinterpret_cast<const unsigned char*>(in), in_left);
      in += n;
      in_left -= n;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return clean;
  }

 private:
  iconv_t cd_;
};

Converter& ToCp949() {
  thread_local Converter converter("CP949", "UTF-8");
  return converter;
}

Converter& FromCp949() {
  thread_local Converter converter("UTF-8", "CP949");
  return converter;
}

// Length of the UTF-8 sequence starting at p (at least 1, at most left).
std::size_t Utf8SequenceLength(const unsigned char* p, std::size_t left) {
  std::size_t n = 1;
  if (p[0] >= 0xF0) n = 4;
  else if (p[0] >= 0xE0) n = 3;
  else if (p[0] >= 0xC0) n = 2;
  if (n > left) return 1;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return n;
}

std::size_t Cp949SequenceLength(const unsigned char* p, std::size_t left) {
  return IsLeadByte(p[0]) && left >= 2 ? 2 : 1;
}

}  // namespace

std::size_t CutPoint(std::string_view bytes, std::size_t max_bytes) {
  std::size_t pos = 0;
  const std::size_t limit = bytes.size() < max_bytes ? bytes.size() : max_bytes;
  while (pos < limit) {
    const std::size_t step = IsLeadByte(static_cast<unsigned char>(bytes[pos])) ? 2 : 1;
    if (pos + step > limit) {
      // A lead byte whose trail lies beyond the limit: stop before it. A lead byte that is the
      // last byte of the whole text stays (it is not a cut we make).
      if (pos + step > bytes.size()) return bytes.size();
      break;
    }
    pos += step;
  }
  return pos;
}

std::string_view Cut(std::string_view bytes, std::size_t max_bytes) {
  return bytes.substr(0, CutPoint(bytes, max_bytes));
}

std::string FromUtf8(std::string_view utf8, std::size_t max_bytes) {
  std::string out;
  out.reserve(utf8.size());
  ToCp949().Convert(utf8, "?", Utf8SequenceLength, out);
  if (out.size() > max_bytes) out.resize(CutPoint(out, max_bytes));
  return out;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  FromCp949().Convert(bytes, "\xEF\xBF\xBD", Cp949SequenceLength, out);
  return out;
}

bool CanEncode(std::string_view utf8) {
  std::string out;
  return ToCp949().Convert(utf8, "?", Utf8SequenceLength, out);
}

std::size_t ByteLength(std::string_view utf8) {
  std::string out;
  ToCp949().Convert(utf8, "?", Utf8SequenceLength, out);
  return out.size();
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const unsigned char c = p[i];
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace dapan::cp949
