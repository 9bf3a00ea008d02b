/*
 * Converts between the sheet table's current record and BrowserRecord. On reading, each text is
 * cut to 50 code-page-949 bytes and turned into UTF-8; on writing, the texts go through the
 * table's UTF-8 assignment. The OX fields pass through option masks in both directions. IMAGE1 and
 * the raw HAKGWA are read but never written back.
 */
#include "browser/browser_record.h"

#include <cstdio>

#include "answerkey/key_text.h"
#include "base/cp949.h"
#include "base/text.h"
#include "sheettable/sheet_table.h"

namespace dapan::browser {

using sheettable::SheetTable;

namespace {
// Every field the browser reads is copied through a 50-byte limit, wider than any of them.
constexpr std::size_t kCopyLimit = 50;

std::string FieldText(const SheetTable& table, int field) {
  return cp949::ToUtf8(CopyTrimmed(table.FieldText(field), kCopyLimit));
}
}  // namespace

int FieldOfText(int text_index) { return text_index == kNameText ? sheettable::kName : text_index + 1; }

int DepartmentCodeOfItem(std::string_view item) { return static_cast<int>(ParseIntPrefix(item, 2)); }

// ParseInt skips leading blanks, so " 5" has a department, while "  " and "*" read 0 and have
// none.
bool HasDepartment(std::string_view hakgwa) { return ParseInt(hakgwa) != 0; }

bool InDepartment(std::string_view hakgwa, int code) {
  if (!HasDepartment(hakgwa)) return false;
  // ParseIntPrefix skips no blanks, so a HAKGWA of " 5" belongs to a department but matches only
  // code 0.
  return code == 0 || ParseIntPrefix(hakgwa, 2) == code;
}

std::array<std::string, kQuestions> AnswersOfResponseField(std::string_view field) {
  std::array<std::string, kQuestions> answers;
  for (int q = 0; q < kQuestions; ++q) {
    const std::size_t at = static_cast<std::size_t>(2 * q);
    // A field shorter than 40 characters gives empty answers for the missing pairs. The pair "05"
    // reads 5 and gives "13"; "31" gives "12345".
    const std::string_view pair = at < field.size() ? field.substr(at, 2) : std::string_view();
    answers[static_cast<std::size_t>(q)] = AnswerFromMask(static_cast<int>(ParseIntPrefix(pair, 2)));
  }
  return answers;
}

std::string ResponseField(const std::array<std::string, kQuestions>& answers) {
  std::string field;
  field.reserve(2 * kQuestions);
  for (const std::string& answer : answers) {
    char pair[8];
    // Masks stay within 0-31, so each pair is exactly two digits and the field is 40 characters
    // long.
    std::snprintf(pair, sizeof pair, "%02d", MaskFromAnswer(answer));
    field += pair;
  }
  return field;
}

std::string NormalAnswer(std::string_view typed) { return AnswerFromMask(MaskFromAnswer(typed)); }

BrowserRecord ReadBrowserRecord(const SheetTable& table) {
  BrowserRecord record;
  for (int i = 0; i < kTextCount; ++i) record.texts[static_cast<std::size_t>(i)] = FieldText(table, FieldOfText(i));
  for (int s = 0; s < kSubjects; ++s) {
    record.answers[static_cast<std::size_t>(s)] = AnswersOfResponseField(table.FieldText(sheettable::kOx1 + s));
  }
  record.image_name = FieldText(table, sheettable::kImage1);
  record.stored_department = table.FieldText(sheettable::kHakgwa);
  return record;
}

void AssignBrowserRecord(SheetTable& table, const BrowserRecord& record) {
  for (int i = 0; i < kTextCount; ++i) table.AssignUtf8(FieldOfText(i), record.texts[static_cast<std::size_t>(i)]);
  for (int s = 0; s < kSubjects; ++s) {
    table.Assign(sheettable::kOx1 + s, ResponseField(record.answers[static_cast<std::size_t>(s)]));
  }
}

}  // namespace dapan::browser
