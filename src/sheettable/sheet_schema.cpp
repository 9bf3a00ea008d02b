/*
 * Builds tag keys from a record's stored bytes: too short gives an empty key, HAKBUN joins HAKGWA
 * and SUHOM, otherwise IMAGE1.
 */
#include "sheettable/sheet_schema.h"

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

}  // namespace dapan::sheettable
