#include "sheettable/sheet_schema.h"

#include <cstdio>

#include "base/text.h"

namespace dapan::sheettable {

std::string TagKey(SheetTag tag, std::string_view record) {
  if (record.size() < kSheetRecordLength) return {};
  if (tag == SheetTag::kHakbun) {
    std::string key(record.substr(FieldOffset(kHakgwa), FieldWidth(kHakgwa)));
    key += record.substr(FieldOffset(kSuhom), FieldWidth(kSuhom));
    return key;
  }
  return std::string(record.substr(FieldOffset(kImage1), FieldWidth(kImage1)));
}

std::string RecordKey(int department, std::string_view student_number) {
  char code[16];
  std::snprintf(code, sizeof code, "%02d", department);
  return std::string(code).substr(0, 2) + CopyTrimmed(student_number, FieldWidth(kSuhom));
}

}  // namespace dapan::sheettable
