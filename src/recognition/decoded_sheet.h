#pragma once
// Decoding the fields of one answer sheet from its cells into the sheet record.
#include "base/sheet_record.h"
#include "recognition/sampling.h"

namespace dapan::recognition {

// Single-choice fields hold the digit read, " " when no cell is marked and "*" when two or more
// are; SUHOM loses its trailing blanks; NAME and IMAGE1 stay empty.
using DecodedSheet = SheetRecord;

// Where option o (1..5) of question q (1..20) of subject s (1..3) is marked: option 1 is the
// leftmost of the subject's five marks.
constexpr int AnswerMark(int subject, int option) { return 21 - 5 * subject - option; }
constexpr int AnswerRow(int question) { return 4 + 2 * question; }

// Reads every field from the fixed cells of a sheet with 29 marks (marks numbered from the right).
DecodedSheet DecodeSheet(CellSampler& sampler);

}  // namespace dapan::recognition
