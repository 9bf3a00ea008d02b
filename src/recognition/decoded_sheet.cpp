/*
 * Reads every field of one sheet by asking the CellSampler about fixed marks and rows, then turns
 * the answers into the characters of a SheetRecord. Single-choice fields go through ChoiceChar,
 * which turns the sampler's option index into a character. The UNGSI field is written as the raw
 * mask number, and each answer goes through AnswerFromMask. SUHOM is built digit by digit from
 * right to left across marks 26..17.
 */
#include "recognition/decoded_sheet.h"


namespace dapan::recognition {
namespace {

// Digit columns: ten rows 26, 28, …, 44 standing for 0..9.
constexpr int kDigitRow = 26;
constexpr int kDigitStep = 2;
constexpr int kDigits = 10;

constexpr int kHakgwaMarks[2] = {29, 28};
constexpr int kHakMark = 27;
constexpr int kSuhomDigits = 10;  // digit d on mark 27 − d
constexpr int kUngsiMark = 28;    // rows 12, 13, 14
constexpr int kUngsiRow = 12;
constexpr int kChulMark = 22;     // rows 12, 13, 14
constexpr int kSexMark = 28;      // rows 18, 19
constexpr int kSexRow = 18;
constexpr int kDongMark = 16;
constexpr int kDong1Row = 25;     // rows 25, 26
constexpr int kDong2Row = 42;     // rows 42, 43

// The character of a single choice: first + index, " " for none, "*" for several.
char ChoiceChar(int choice, char first) {
  // Only −1 means no mark; any other negative value means several, so both must be tested in this
  // order.
  if (choice == -1) return ' ';
  if (choice < 0) return '*';
  // With first '0' index 3 gives '3'; with first '1' (see Choice) index 0 gives '1'.
  return static_cast<char>(first + choice);
}

char DigitAt(CellSampler& sampler, int mark) {
  return ChoiceChar(sampler.ReadChoice(mark, kDigitRow, kDigitStep, kDigits), '0');
}

std::string Choice(CellSampler& sampler, int mark, int first_row, int rows) {
  // Options are numbered from 1 here, so the top row of the field reads "1".
  return std::string(1, ChoiceChar(sampler.ReadChoice(mark, first_row, 1, rows), '1'));
}

}  // namespace

DecodedSheet DecodeSheet(CellSampler& sampler) {
  DecodedSheet sheet;
  sheet.hakgwa = {DigitAt(sampler, kHakgwaMarks[0]), DigitAt(sampler, kHakgwaMarks[1])};
  sheet.hak = std::string(1, DigitAt(sampler, kHakMark));

  std::string suhom(kSuhomDigits, ' ');
  // Digit 1 sits on mark 26 and digit 10 on mark 17.
  for (int d = 1; d <= kSuhomDigits; ++d) suhom[static_cast<std::size_t>(d - 1)] = DigitAt(sampler, 27 - d);
  // When every digit is blank, find_last_not_of gives npos, npos + 1 wraps to 0, and SUHOM becomes
  // empty.
  suhom.erase(suhom.find_last_not_of(' ') + 1);
  sheet.suhom = suhom;

  // A mask rather than a choice, so several marked rows give one number instead of "*".
  sheet.ungsi = std::to_string(sampler.ReadRowMask(kUngsiMark, kUngsiRow, 1, 3));
  sheet.chul = Choice(sampler, kChulMark, kUngsiRow, 3);
  sheet.sex = Choice(sampler, kSexMark, kSexRow, 2);
  sheet.city = " ";
  sheet.dong1 = Choice(sampler, kDongMark, kDong1Row, 2);
  sheet.dong2 = Choice(sampler, kDongMark, kDong2Row, 2);
  sheet.name.clear();

  // Option 1 is the leftmost of a subject's five marks: step −1 from there.
  for (int s = 1; s <= kSubjectCount; ++s) {
    for (int q = 1; q <= kQuestionCount; ++q) {
      // For subject 1 the options are marks 15, 14, 13, 12 and 11; question 1 is row 6 and
      // question 20 is row 44.
      const int mask = sampler.ReadMarkMask(AnswerMark(s, 1), AnswerRow(q), -1, kOptionCount);
      sheet.answers[static_cast<std::size_t>(s - 1)][static_cast<std::size_t>(q - 1)] = AnswerFromMask(mask);
    }
  }
  return sheet;
}

}  // namespace dapan::recognition
