#pragma once
// The editor's view of one subject: per question the answer and points as texts, as typed or
// normalised, and the rule and area codes. The window only shows these rows; loading, saving,
// normalising and bulk points happen here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "answerkey/answer_key.h"

namespace dapan::answerkey {

struct KeyRow {
  std::string label;   // "1" to "20"
  std::string answer;  // answer text
  std::string points;  // points text
  int rule = 0;
  int area = 0;
};

using KeyRows = std::array<KeyRow, kQuestionCount>;

// Empty rows labelled "1" to "20".
KeyRows EmptyKeyRows();

// Fills the rows from a stored subject: answer and points in their canonical forms.
void ShowKeyRecord(const KeyRecord& record, KeyRows& rows);

// Writes the rows into the stored subject. A row whose answer gives mask 0 sets only the mask:
// its stored points, rule and area stay (they are ignored while the mask is 0).
void StoreKeyRows(const KeyRows& rows, KeyRecord& record);

// Canonical points text of a row: empty when the row has no answer, otherwise the points
// through ParsePoints and FormatPoints ("2.50" → "2.5", "abc" → "").
std::string NormalisePoints(std::string_view answer, std::string_view points);

// Sum of the points of the rows that have an answer.
std::int64_t KeyRowsTotal(const KeyRows& rows);

// Bulk points: sets the points of questions start..end (the fields' leading integers) that have
// an answer to the canonical text of points. Refused, changing nothing, when start is outside
// 1..20, end is above 20 or below start, or the points are not above 0. True when applied.
bool ApplyBulkPoints(KeyRows& rows, std::string_view start, std::string_view end, std::string_view points);

}  // namespace dapan::answerkey
