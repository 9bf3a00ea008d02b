#pragma once
// The answer-sheet table's schema: 17 character fields addressed by number (1-based) and the
// two tags of its compound index.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/sheet_record.h"

namespace dapan::sheettable {

// The fields and their widths are the sheet record's (base/sheet_record.h).
using dapan::FieldWidth;
using dapan::kSheetFieldCount;
using dapan::kSheetFields;
using dapan::SheetField;
using dapan::SheetFieldDefinition;
using dapan::kHakgwa, dapan::kHak, dapan::kSuhom, dapan::kUngsi, dapan::kChul, dapan::kSex, dapan::kCity,
    dapan::kDong1, dapan::kDong2, dapan::kOx1, dapan::kOx2, dapan::kOx3, dapan::kImage1, dapan::kName,
    dapan::kJum1, dapan::kJum2, dapan::kJum3;

// Offset of field n in a record (byte 0 is the deletion flag).
constexpr std::size_t FieldOffset(int field) {
  std::size_t offset = 1;
  for (int i = 1; i < field && i <= kSheetFieldCount; ++i) offset += kSheetFields[i - 1].width;
  return offset;
}

inline constexpr std::size_t kSheetRecordLength = FieldOffset(kSheetFieldCount + 1);  // 229

enum class SheetTag { kHakbun = 0, kImage1 = 1 };

struct SheetTagDefinition {
  std::string_view name;
  std::string_view expression;
  std::size_t key_length;
};

inline constexpr std::array<SheetTagDefinition, 2> kSheetTags = {{
    {"TAG_HAKBUN", "HAKGWA+SUHOM", 12},
    {"TAG_IMAGE1", "IMAGE1", 50},
}};

// The key of a record (its bytes as stored, with the deletion flag) under a tag.
std::string TagKey(SheetTag tag, std::string_view record);

}  // namespace dapan::sheettable
