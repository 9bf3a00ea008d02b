/*
 * Joins fields 1 to kSheetFieldCount of the current record, each passed through CopyTrimmed at its
 * field width and followed by '^'.
 */
#include "sheettable/sheet_text.h"

#include "base/text.h"
#include "sheettable/sheet_table.h"

namespace dapan::sheettable {

std::string RecordLine(const SheetTable& table) {
  std::string line;
  for (int field = 1; field <= kSheetFieldCount; ++field) {
    line += CopyTrimmed(table.FieldText(field), FieldWidth(field));
    line += '^';
  }
  return line;
}

}  // namespace dapan::sheettable
