/*
 * Reads the base data workbook into BaseData and the name roster, turning each cell into a
 * byte-limited UTF-8 text. LoadWorkbook decides first: a missing file returns quietly with empty
 * tables, and an unreadable one returns BaseDataError. LoadBaseDataFile then takes sheets 0, 1, 3
 * and 4 in that order and returns at the first one missing, so earlier tables stay filled and
 * later ones empty. The roster is a separate load of sheet 2. Every byte limit goes through
 * CutToBytes, which measures the code-page-949 form but keeps the UTF-8 text.
 */
#include "basedata/base_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/cp949.h"
#include "spreadsheet/number_text.h"
#include "spreadsheet/workbook.h"

namespace dapan::basedata {

namespace {

using spreadsheet::CellKind;
using spreadsheet::Sheet;

constexpr std::size_t kNameBytes = 20;

// Truncated toward zero; values beyond the int range are clamped instead of overflowing.
int TruncatedInt(double value) {
  // NaN reads as 0, because both range comparisons below are false for it and the cast would have
  // no defined value.
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(value);
  if (truncated >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (truncated <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(truncated);
}

// Number of UTF-8 characters in text, counted the way cp949::FromUtf8 steps through it.
std::size_t Utf8CharCountOfPrefix(std::string_view utf8, std::size_t chars) {
  // Returns a byte length, not a count: the bytes of the first chars characters. A lead byte gives
  // 2, 3 or 4 bytes, but a sequence cut short by the end or holding a byte outside 10xxxxxx counts
  // as one byte, so pos never passes the end.
  std::size_t pos = 0;
  for (std::size_t n = 0; n < chars && pos < utf8.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (pos + len > utf8.size()) len = 1;
    for (std::size_t i = 1; i < len; ++i) {
      if ((static_cast<unsigned char>(utf8[pos + i]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    pos += len;
  }
  return pos;
}

// The longest prefix of the UTF-8 text whose code-page-949 form is at most max_bytes long.
std::string CutToBytes(std::string_view utf8, std::size_t max_bytes) {
  const std::string encoded = cp949::FromUtf8(utf8);
  if (encoded.size() <= max_bytes) return std::string(utf8);
  const std::string_view kept = cp949::Cut(encoded, max_bytes);
  std::size_t chars = 0;
  // Counts the characters in the kept bytes: a lead byte with a byte after it is one two-byte
  // character, any other byte is one. Two Hangul syllables and "A" in 5 bytes give 3.
  for (std::size_t pos = 0; pos < kept.size(); ++chars) {
    pos += cp949::IsLeadByte(static_cast<unsigned char>(kept[pos])) && pos + 1 < kept.size() ? 2 : 1;
  }
  // The character count is mapped back onto the UTF-8 text, so the result keeps the same
  // characters in their UTF-8 form.
  return std::string(utf8.substr(0, Utf8CharCountOfPrefix(utf8, chars)));
}

std::string WithoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// A text cell without its blanks, or the decimal digits of a number cell; empty otherwise.
std::string NumberText(const Sheet& sheet, int row, int column) {
  switch (sheet.Kind(row, column)) {
    case CellKind::kText: return WithoutBlanks(sheet.ReadText(row, column));
    case CellKind::kNumber: return spreadsheet::IntegerDigits(sheet.ReadNumber(row, column));
    default: return {};
  }
}

void LoadDepartments(const Sheet& sheet, BaseData& data) {
  // Stops after kDepartmentRows departments; entry 0 is not counted, so the vector holds at most
  // 101 entries.
  for (int row = 0; row < sheet.LastRow() && data.DepartmentCount() < BaseData::kDepartmentRows; ++row) {
    const int code = TruncatedInt(sheet.ReadNumber(row, 0));
    if (code <= 0) continue;  // headings and blank rows
    char prefix[16];
    // Code 7 gives "07. ". The name is cut first, and then the prefixed label is cut again, so the
    // whole label stays within 99 bytes.
    std::snprintf(prefix, sizeof prefix, "%02d. ", code);
    const std::string name = CutToBytes(sheet.ReadText(row, 1), BaseData::kDepartmentBytes);
    data.departments.push_back(
        {CutToBytes(prefix + name, BaseData::kDepartmentBytes), TruncatedInt(sheet.ReadNumber(row, 2))});
  }
}

void LoadComments(const Sheet& sheet, BaseData& data) {
  for (int s = 0; s < kSubjectCount; ++s) {
    for (int a = 0; a < BaseData::kCommentBlocks; ++a) {
      for (int g = 0; g < BaseData::kLevels; ++g) {
        // Column C, I or O; each area a block of 18 rows, each level three rows (row 2 = C2).
        const int row = 18 * a + 3 * g + 1;
        // For example, subject 1 (영어), block 1, level 2 reads row 18 + 6 + 1 = 25, which is sheet
        // row 26, in column 2 + 6 = 8, which is column I.
        const int column = 2 + 6 * s;
        if (sheet.Kind(row, column) == CellKind::kText) {
          data.comments[s][a][g] = CutToBytes(sheet.ReadText(row, column), BaseData::kCommentBytes);
        }
      }
    }
  }
}

void LoadPreviousScores(const Sheet& sheet, BaseData& data) {
  // Every row up to the limit is kept, blank ones included; a blank row holds an empty student
  // number, which FindPrevious matches for an empty text.
  const int rows = std::min(sheet.LastRow(), BaseData::kMaxPreviousRows);
  data.previous.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    PreviousScores entry;
    entry.student_number = CutToBytes(NumberText(sheet, row, 0), BaseData::kStudentNumberBytes);
    // The scores come from columns C, D and E; column B is not read.
    for (int s = 0; s < kSubjectCount; ++s) entry.scores[s] = CutToBytes(NumberText(sheet, row, 2 + s), BaseData::kScoreBytes);
    data.previous.push_back(std::move(entry));
  }
}

// A workbook that is there but cannot be read, as the operator is told it.
Error BaseDataError(const std::filesystem::path& workbook, const spreadsheet::Error& cause) {
  Error error = cause;
  error.message = workbook.string() + " 파일을 읽을 수 없습니다. 기초자료(학과, 명단, 성적표 문구, 이전 성적) 없이 계속합니다";
  // Keeps the cause's location when it has one; only the message is replaced.
  if (error.where.empty()) error.where = workbook.string();
  return error;
}

// Loads the workbook; no error for a missing file, which leaves the data empty without a word.
Error LoadWorkbook(spreadsheet::Workbook& book, const std::filesystem::path& workbook) {
  std::error_code ec;
  // With an error code, exists returns false when the path cannot be checked, so such a path is
  // treated as missing too.
  if (!std::filesystem::exists(workbook, ec)) return {};
  const spreadsheet::Error error = book.Load(workbook);
  return error ? BaseDataError(workbook, error) : Error{};
}

}  // namespace

std::vector<std::string> BaseData::DepartmentListItems() const {
  std::vector<std::string> items;
  items.reserve(departments.size());
  // Removes every blank, so "07. 물리학과" is listed as "07.물리학과" and entry 0 as "".
  for (const Department& department : departments) items.push_back(WithoutBlanks(department.label));
  return items;
}

const PreviousScores* BaseData::FindPrevious(std::string_view student_number) const {
  const auto found = std::find_if(previous.begin(), previous.end(),
                                  [&](const PreviousScores& p) { return p.student_number == student_number; });
  return found == previous.end() ? nullptr : &*found;
}

Result<BaseData> LoadBaseDataFile(const std::filesystem::path& workbook) {
  Result<BaseData> result;
  BaseData& data = result.value;
  spreadsheet::Workbook book;
  if ((result.error = LoadWorkbook(book, workbook))) return result;
  // Each step stops the load when its sheet is missing, leaving later tables empty.
  const Sheet* departments = book.GetSheet(0);
  if (!departments) return result;
  LoadDepartments(*departments, data);
  const Sheet* threshold = book.GetSheet(1);
  if (!threshold) return result;
  data.threshold = threshold->ReadNumber(7, 1);  // B8
  const Sheet* comments = book.GetSheet(3);
  if (!comments) return result;
  LoadComments(*comments, data);
  const Sheet* previous = book.GetSheet(4);
  if (!previous) return result;
  LoadPreviousScores(*previous, data);
  return result;
}

Result<BaseData> LoadBaseData(const std::filesystem::path& program_dir) {
  return LoadBaseDataFile(program_dir / std::string(kBaseDataFileName));
}

std::string RosterEntry::Key() const { return RecordKey(department, student_number); }

Result<std::vector<RosterEntry>> LoadNameRosterFile(const std::filesystem::path& workbook) {
  Result<std::vector<RosterEntry>> result;
  std::vector<RosterEntry>& roster = result.value;
  spreadsheet::Workbook book;
  if ((result.error = LoadWorkbook(book, workbook))) return result;
  const Sheet* sheet = book.GetSheet(2);
  if (!sheet) return result;
  for (int row = 0; row < sheet->LastRow(); ++row) {
    RosterEntry entry;
    entry.department = TruncatedInt(sheet->ReadNumber(row, 0));
    // Rows whose column A truncates to 0 are skipped; negative numbers are kept.
    if (entry.department == 0) continue;
    entry.student_number = NumberText(*sheet, row, 1);
    // The cut comes first, so blanks that end up at the end of the 20 bytes are removed as well.
    std::string name = CutToBytes(sheet->ReadText(row, 2), kNameBytes);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    entry.name = std::move(name);
    roster.push_back(std::move(entry));
  }
  return result;
}

Result<std::vector<RosterEntry>> LoadNameRoster(const std::filesystem::path& program_dir) {
  return LoadNameRosterFile(program_dir / std::string(kBaseDataFileName));
}

}  // namespace dapan::basedata
