/*
 * Writes a page's result as one line of JSON by plain string appends. PageJson emits file, page,
 * mark count and problems, then the decoded fields and answers, the doubtful cells and the
 * measured geometry when each is present, always in that order. Every text value goes through
 * JsonString, which copies valid multi-byte UTF-8 unchanged, escapes quotes, backslashes and
 * control bytes, and replaces each byte that starts no valid sequence with U+FFFD. Geometry
 * numbers go through Number for fixed decimals without a negative zero.
 */
#include "recognition/sheet_json.h"

#include <cstdint>
#include <cstdio>

namespace dapan::recognition {
namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (c < 0x80) return 1;
  // The lead byte fixes the length and the smallest code point that length may carry, so overlong
  // forms such as C0 80 are refused.
  if ((c & 0xE0) == 0xC0) n = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, min = 0x10000;
  else return 0;
  // A sequence cut off by the end of the text is invalid.
  if (i + n > text.size()) return 0;
  // 0x7F >> n keeps the lead byte's payload bits: 5 for n = 2, 4 for n = 3, 3 for n = 4.
  std::uint32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Code points above U+10FFFF and UTF-16 surrogates are not valid scalar values.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

void Field(std::string& out, std::string_view key, std::string_view value) {
  // The leading comma means a field may only follow a value already written.
  out += ", ";
  out += JsonString(key);
  out += ": ";
  out += JsonString(value);
}

// Fixed decimals; a value that rounds to zero is written as zero, never "-0.00".
std::string Number(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // -0.001 with 2 decimals prints "-0.00"; when only '-', '0' and '.' remain, the sign is dropped.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t n = Utf8Length(text, i);
    // Only the offending byte is replaced and scanning resumes at the next one, so E2 82 followed
    // by 'x' gives two replacements and then x.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text.substr(i, n));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
    i += n;
  }
  out += '"';
  return out;
}

std::string PageJson(std::string_view file, int page, int marks, const std::vector<std::string>& problems,
                     const DecodedSheet* sheet, const std::vector<DoubtfulCell>& doubtful,
                     const PageGeometry* geometry) {
  std::string out = "{\"file\": " + JsonString(file) + ", \"page\": " + std::to_string(page) +
                    ", \"marks\": " + std::to_string(marks) + ", \"problems\": [";
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(problems[i]);
  }
  out += "]";
  if (sheet) {
    Field(out, "HAKGWA", sheet->hakgwa);
    Field(out, "HAK", sheet->hak);
    Field(out, "SUHOM", sheet->suhom);
    Field(out, "UNGSI", sheet->ungsi);
    Field(out, "CHUL", sheet->chul);
    Field(out, "SEX", sheet->sex);
    Field(out, "CITY", sheet->city);
    Field(out, "DONG1", sheet->dong1);
    Field(out, "DONG2", sheet->dong2);
    out += ", \"answers\": [";
    // One inner array per answer group, holding its texts in order.
    for (std::size_t s = 0; s < sheet->answers.size(); ++s) {
      out += s > 0 ? ", [" : "[";
      for (std::size_t q = 0; q < sheet->answers[s].size(); ++q) {
        if (q > 0) out += ", ";
        out += JsonString(sheet->answers[s][q]);
      }
      out += "]";
    }
    out += "]";
    // Then one OX field per answer group, numbered from 1, holding that group's ResponseText.
    for (std::size_t s = 0; s < sheet->answers.size(); ++s) {
      Field(out, "OX" + std::to_string(s + 1), ResponseText(sheet->answers[s]));
    }
  }
  if (!doubtful.empty()) {
    out += ", \"doubtful\": [";
    for (std::size_t i = 0; i < doubtful.size(); ++i) {
      const DoubtfulCell& cell = doubtful[i];
      out += i > 0 ? ", " : "";
      out += "{\"mark\": " + std::to_string(cell.mark) + ", \"row\": " + std::to_string(cell.row);
      if (cell.dark >= 0) out += ", \"dark\": " + std::to_string(cell.dark);
      out += "}";
    }
    out += "]";
  }
  // An unmeasured geometry is left out entirely, so a page refused for its mark count carries no
  // geometry object.
  if (geometry && geometry->measured) {
    // Skew gets two decimals, scales four and offsets one; straight is written from the stored
    // flag, not worked out here.
    out += ", \"geometry\": {\"skew\": " + Number(geometry->skew, 2) + ", \"scale_x\": " + Number(geometry->scale_x, 4) +
           ", \"scale_y\": " + Number(geometry->scale_y, 4) + ", \"offset_x\": " + Number(geometry->offset_x, 1) +
           ", \"offset_y\": " + Number(geometry->offset_y, 1) + ", \"straight\": " + (geometry->straight ? "true" : "false") +
           "}";
  }
  out += "}";
  return out;
}

std::string FileErrorJson(std::string_view file, std::string_view error) {
  return "{\"file\": " + JsonString(file) + ", \"error\": " + JsonString(error) + "}";
}

}  // namespace dapan::recognition
