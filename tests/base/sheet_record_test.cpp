// The sheet record's shared encodings: OX response texts, the subject mask, the record key and
// the texts by field number.
#include <gtest/gtest.h>

#include "base/sheet_record.h"

namespace dapan {
namespace {

// Option n of a question sets bit n - 1 and the mask is written as two decimal digits: "13" gives
// 1 + 4 = 5, "05"; "3" gives 4, "04"; "12345" gives 31, which lands at offset 38 for question 19.
TEST(ResponseTexts, EachQuestionIsItsMaskInTwoDigits) {
  SubjectAnswers answers;
  answers[0] = "1";
  answers[2] = "13";
  answers[3] = "3";
  answers[19] = "12345";
  const std::string text = ResponseText(answers);
  ASSERT_EQ(text.size(), kResponseLength);
  // Questions 0 to 3 read 01, 00, 05 and 04.
  EXPECT_EQ(text.substr(0, 8), "01000504");
  EXPECT_EQ(text.substr(38), "31");
  EXPECT_EQ(ResponseAnswers(text), answers) << "decoding gives the answers back";
}

TEST(ResponseTexts, TypedAnswersAreNormalisedOnTheWayIn) {
  SubjectAnswers answers;
  answers[0] = "31";
  answers[1] = "6a";
  // "31" gives the same mask as "13", and "6a" is dropped whole, giving "00".
  EXPECT_EQ(ResponseText(answers).substr(0, 4), "0500");
}

TEST(ResponseTexts, MasksAreTakenAsWrittenAndShortTextsReadZero) {
  // The text splits into the pairs "01", "99", "x7" and " 3", followed by nothing.
  const std::array<int, kQuestionCount> masks = ResponseMasks("0199x7 3");
  EXPECT_EQ(masks[0], 1);
  EXPECT_EQ(masks[1], 99) << "a damaged pair is passed on, not cleaned";
  EXPECT_EQ(masks[2], 0) << "no digit";
  EXPECT_EQ(masks[3], 0) << "a blank stops the number";
  EXPECT_EQ(masks[4], 0) << "past the end";
  // 99 is binary 1100011, and only its low five bits, 00011, count, so options 1 and 2 remain.
  EXPECT_EQ(ResponseAnswers("99")[0], "12") << "answers keep the five options only";
}

TEST(SubjectMasks, OneBitPerSubject) {
  // Subject i sets bit i, so the first and third subjects give 1 + 4 = 5.
  EXPECT_EQ(SubjectMask({true, false, true}), 5);
  EXPECT_EQ(SubjectMask({false, true, false}), 2);
  EXPECT_EQ(SubjectMask({true, true, true}), kAllSubjectsMask);
  EXPECT_TRUE(TakesSubject(5, 0));
  EXPECT_FALSE(TakesSubject(5, 1));
  EXPECT_TRUE(TakesSubject(5, 2));
  SheetRecord record;
  record.ungsi = "3";
  EXPECT_EQ(record.SubjectsTaken(), 3);
}

TEST(RecordKeys, DepartmentAsTwoDigitsThenTheTrimmedNumber) {
  // The department is zero-padded to two digits; then the number follows with its trailing blanks
  // removed.
  EXPECT_EQ(RecordKey(5, "2019001234"), "052019001234");
  EXPECT_EQ(RecordKey(12, "2019001   "), "122019001");
  EXPECT_EQ(RecordKey(5, "123 45"), "05123 45") << "only trailing blanks go";
  EXPECT_EQ(RecordKey(0, ""), "00");
}

TEST(RecordTexts, FieldNumbersReachTheNamedTexts) {
  SheetRecord record;
  // Writing each field's own name into its text lets the checks below tell which member each field
  // number reaches, and fields with no text are skipped.
  for (int field = 1; field <= kSheetFieldCount; ++field) {
    if (std::string* text = record.Text(field)) *text = std::string(kSheetFields[static_cast<std::size_t>(field - 1)].name);
  }
  EXPECT_EQ(record.hakgwa, "HAKGWA");
  EXPECT_EQ(record.suhom, "SUHOM");
  EXPECT_EQ(record.dong2, "DONG2");
  EXPECT_EQ(record.name, "NAME");
  EXPECT_EQ(record.image1, "IMAGE1");
  // The OX and score fields have no text and give null.
  EXPECT_EQ(record.Text(kOx1), nullptr);
  EXPECT_EQ(record.Text(kJum3), nullptr);
  EXPECT_EQ(kRecordTextFields.back(), kName);
}

}  // namespace
}  // namespace dapan
