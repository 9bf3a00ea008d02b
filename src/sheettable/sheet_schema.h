#pragma once
// The answer-sheet table's schema: 17 character fields addressed by number (1-based) and the
// two tags of its compound index.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dapan::sheettable {

enum SheetField : int {
  kHakgwa = 1,  // department code, two digits
  kHak,         // grade
  kSuhom,       // student number, 10 characters
  kUngsi,       // subjects taken
  kChul,        // school origin
  kSex,
  kCity,
  kDong1,  // consent 1
  kDong2,  // consent 2
  kOx1,    // responses, subject 1: 20 two-digit option masks
  kOx2,
  kOx3,
  kImage1,  // sheet image base name
  kName,    // examinee name
  kJum1,    // reserved, kept blank (recovery carries them over)
  kJum2,
  kJum3,
};
inline constexpr int kSheetFieldCount = 17;

struct SheetFieldSpec {
  std::string_view name;
  std::size_t width;
};

inline constexpr std::array<SheetFieldSpec, kSheetFieldCount> kSheetFields = {{
    {"HAKGWA", 2}, {"HAK", 2},   {"SUHOM", 10}, {"UNGSI", 1},  {"CHUL", 1},   {"SEX", 1},
    {"CITY", 1},   {"DONG1", 1}, {"DONG2", 1},  {"OX1", 40},   {"OX2", 40},   {"OX3", 40},
    {"IMAGE1", 50}, {"NAME", 20}, {"JUM1", 6},   {"JUM2", 6},   {"JUM3", 6},
}};

// Width of field n (1-17); 0 for any other number.
constexpr std::size_t FieldWidth(int field) {
  return field >= 1 && field <= kSheetFieldCount ? kSheetFields[field - 1].width : 0;
}

// Offset of field n in a record (byte 0 is the deletion flag).
constexpr std::size_t FieldOffset(int field) {
  std::size_t offset = 1;
  for (int i = 1; i < field && i <= kSheetFieldCount; ++i) offset += kSheetFields[i - 1].width;
  return offset;
}

inline constexpr std::size_t kSheetRecordLength = FieldOffset(kSheetFieldCount + 1);  // 229

enum class SheetTag { kHakbun = 0, kImage1 = 1 };

struct SheetTagSpec {
  std::string_view name;
  std::string_view expression;
  std::size_t key_length;
};

inline constexpr std::array<SheetTagSpec, 2> kSheetTags = {{
    {"TAG_HAKBUN", "HAKGWA+SUHOM", 12},
    {"TAG_IMAGE1", "IMAGE1", 50},
}};

// The key of a record (its bytes as stored, with the deletion flag) under a tag.
std::string TagKey(SheetTag tag, std::string_view record);

// The program's record key: the department as two digits, then the student number without
// trailing blanks. A shorter student number gives a shorter key, which a seek pads with blanks.
std::string RecordKey(int department, std::string_view student_number);

}  // namespace dapan::sheettable
