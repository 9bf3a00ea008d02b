#pragma once
// The sheet record at the table: UTF-8 texts and answer strings to and from the table's
// code-page-949 field bytes and OX response texts.
#include <string>
#include <string_view>

#include "base/sheet_record.h"

namespace dapan::sheettable {

class SheetTable;

// The current record: every text without trailing blanks, OX1..OX3 as answer strings, IMAGE1.
SheetRecord ReadSheetRecord(const SheetTable& table);

// Assigns fields 1-9 (HAKGWA … DONG2), NAME and OX1..OX3 of the current record, each cut to its
// field's width; IMAGE1 is left as it is. On a new record an empty NAME stays blank. The caller
// commits or flushes.
void AssignSheetRecord(SheetTable& table, const SheetRecord& record);

// The record key as the table seeks it: the student number in code page 949, at most its
// field's width, after the two-digit department.
std::string TableRecordKey(int department, std::string_view student_number);

// A field's text as stored: code page 949, blank-padded to the field's width.
std::string StoredFieldText(int field, std::string_view utf8);

}  // namespace dapan::sheettable
