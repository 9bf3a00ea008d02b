/*
 * Converts between a SheetRecord and the current record's fields. Texts pass through FieldUtf8 and
 * AssignUtf8, the per-subject answer fields from OX1 on through ResponseAnswers and ResponseText,
 * and keys and stored texts through code page 949 cut to the field's width.
 */
#include "sheettable/table_record.h"

#include "base/cp949.h"
#include "base/text.h"
#include "sheettable/sheet_table.h"

namespace dapan::sheettable {

SheetRecord ReadSheetRecord(const SheetTable& table) {
  SheetRecord record;
  for (const SheetField field : kRecordTextFields) *record.Text(field) = table.FieldUtf8(field);
  for (int s = 0; s < kSubjectCount; ++s) {
    record.answers[static_cast<std::size_t>(s)] = ResponseAnswers(table.FieldText(kOx1 + s));
  }
  record.image1 = table.FieldUtf8(kImage1);
  return record;
}

void AssignSheetRecord(SheetTable& table, const SheetRecord& record) {
  for (const SheetField field : kRecordTextFields) table.AssignUtf8(field, *record.Text(field));
  for (int s = 0; s < kSubjectCount; ++s) {
    table.Assign(kOx1 + s, ResponseText(record.answers[static_cast<std::size_t>(s)]));
  }
}

std::string TableRecordKey(int department, std::string_view student_number) {
  // The student number is converted and cut to SUHOM's width before RecordKey puts the department
  // in front of it.
  return RecordKey(department, cp949::FromUtf8(student_number, FieldWidth(kSuhom)));
}

std::string StoredFieldText(int field, std::string_view utf8) {
  return PadCopy(cp949::FromUtf8(utf8, FieldWidth(field)), FieldWidth(field));
}

}  // namespace dapan::sheettable
