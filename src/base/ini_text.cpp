#include "base/ini_text.h"

#include <vector>

#include "base/text.h"

namespace dapan::ini {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct Line {
  std::size_t begin;    // offset of the line's first byte
  std::size_t end;      // offset just past its content (before CR/LF)
  std::size_t next;     // offset of the following line
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  // A UTF-8 byte order mark belongs to no line's content.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    const std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
    std::size_t end = stop;
    if (end > pos && text[end - 1] == '\r') --end;
    lines.push_back({pos, end, lf == std::string_view::npos ? text.size() : lf + 1});
    pos = lines.back().next;
  }
  return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view content) {
  content = TrimBlanks(content);
  if (content.size() < 2 || content.front() != '[') return std::nullopt;
  const auto close = content.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimBlanks(content.substr(1, close - 1));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

std::optional<Entry> ParseEntry(std::string_view content) {
  const auto trimmed = TrimBlanks(content);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return std::nullopt;
  const auto eq = content.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{TrimBlanks(content.substr(0, eq)), TrimBlanks(content.substr(eq + 1))};
}

// Where the section's lines are: [first, last] indices of its content lines (after the header),
// and the index of the last line holding an entry or the header when it has none.
struct SectionSpan {
  std::size_t header;
  std::size_t end;           // index one past the section's last line
  std::size_t last_entry;    // index of the last non-blank line within the section (or header)
};

std::optional<SectionSpan> FindSection(std::string_view text, const std::vector<Line>& lines,
                                       std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (!name || !EqualNoCase(*name, section)) continue;
    SectionSpan span{i, lines.size(), i};
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      const auto content = text.substr(lines[j].begin, lines[j].end - lines[j].begin);
      if (SectionName(content)) {
        span.end = j;
        break;
      }
      if (!TrimBlanks(content).empty()) span.last_entry = j;
    }
    return span;
  }
  return std::nullopt;
}

std::string_view LineEnding(std::string_view text) {
  const auto lf = text.find('\n');
  return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

std::optional<std::string> Lookup(std::string_view text, std::string_view section, std::string_view key) {
  const auto lines = SplitLines(text);
  const auto span = FindSection(text, lines, section);
  if (!span) return std::nullopt;
  for (std::size_t j = span->header + 1; j < span->end; ++j) {
    const auto entry = ParseEntry(text.substr(lines[j].begin, lines[j].end - lines[j].begin));
    if (entry && EqualNoCase(entry->key, key)) return std::string(entry->value);
  }
  return std::nullopt;
}

std::string Assign(std::string_view text, std::string_view section, std::string_view key,
                   std::string_view value) {
  const auto lines = SplitLines(text);
  const std::string_view eol = LineEnding(text);
  const std::string entry_line = std::string(key) + "=" + std::string(value);
  const auto span = FindSection(text, lines, section);

  std::string out;
  out.reserve(text.size() + entry_line.size() + 16);
  if (!span) {
    out.append(text);
    if (!out.empty() && out.back() != '\n') out.append(eol);
    out.append("[").append(section).append("]").append(eol);
    out.append(entry_line).append(eol);
    return out;
  }
  for (std::size_t j = span->header + 1; j < span->end; ++j) {
    const auto entry = ParseEntry(text.substr(lines[j].begin, lines[j].end - lines[j].begin));
    if (!entry || !EqualNoCase(entry->key, key)) continue;
    // Rewrite this line's content only; its line ending and every other byte stay.
    out.append(text.substr(0, lines[j].begin));
    out.append(entry_line);
    out.append(text.substr(lines[j].end));
    return out;
  }
  // New key: after the section's last non-blank line.
  const Line& after = lines[span->last_entry];
  out.append(text.substr(0, after.next));
  if (after.next == text.size() && (text.empty() || text.back() != '\n')) out.append(eol);
  out.append(entry_line).append(eol);
  out.append(text.substr(after.next));
  return out;
}

}  // namespace dapan::ini
