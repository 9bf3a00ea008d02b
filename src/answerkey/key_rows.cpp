/*
 * Translates between a stored subject and the editor's text rows, and works on those rows. Every
 * check reads the answer text through MaskFromAnswer, so a row whose answer gives mask 0 counts as
 * outside the exam in totals, bulk points and storing.
 */
#include "answerkey/key_rows.h"

#include "answerkey/key_text.h"
#include "base/text.h"

namespace dapan::answerkey {

KeyRows EmptyKeyRows() {
  KeyRows rows;
  // Labels are set only here; ShowKeyRecord and StoreKeyRows leave them alone.
  for (int q = 0; q < kQuestionCount; ++q) rows[static_cast<std::size_t>(q)].label = std::to_string(q + 1);
  return rows;
}

void ShowKeyRecord(const KeyRecord& record, KeyRows& rows) {
  for (std::size_t q = 0; q < rows.size(); ++q) {
    rows[q].answer = AnswerFromMask(record[q].mask);
    rows[q].points = FormatPoints(record[q].points);
    rows[q].rule = record[q].rule;
    rows[q].area = record[q].area;
  }
}

void StoreKeyRows(const KeyRows& rows, KeyRecord& record) {
  for (std::size_t q = 0; q < rows.size(); ++q) {
    KeyQuestion& question = record[q];
    question.mask = MaskFromAnswer(rows[q].answer);
    if (question.mask == 0) continue;
    question.points = ParsePoints(rows[q].points);
    // Only the low 8 bits are kept, so 300 would be stored as 44.
    question.rule = static_cast<std::int8_t>(rows[q].rule & 0xFF);
    question.area = static_cast<std::int8_t>(rows[q].area & 0xFF);
  }
}

std::string NormalisePoints(std::string_view answer, std::string_view points) {
  if (MaskFromAnswer(answer) == 0) return {};
  return FormatPoints(ParsePoints(points));
}

std::int64_t KeyRowsTotal(const KeyRows& rows) {
  std::int64_t total = 0;
  for (const KeyRow& row : rows) {
    if (MaskFromAnswer(row.answer) > 0) total += ParsePoints(row.points);
  }
  return total;
}

bool ApplyBulkPoints(KeyRows& rows, std::string_view start, std::string_view end, std::string_view points) {
  const int first = ParseInt(start);
  const int last = ParseInt(end);
  const std::int32_t hundredths = ParsePoints(points);
  // With start "5" and end "3", or with points "0.001", which parse to 0 hundredths, nothing is
  // applied.
  if (first < 1 || first > kQuestionCount || last > kQuestionCount || last < first || hundredths <= 0) {
    return false;
  }
  // The text is formatted once for all rows: "2.50" becomes 250 and then "2.5".
  const std::string text = FormatPoints(hundredths);
  for (int q = first; q <= last; ++q) {
    KeyRow& row = rows[static_cast<std::size_t>(q - 1)];
    if (MaskFromAnswer(row.answer) != 0) row.points = text;
  }
  return true;
}

}  // namespace dapan::answerkey
