#pragma once
// Loads all three subjects of the answer key from the cell texts of a spreadsheet: one row per
// question, the question number in column 0 and three columns per subject in subject order
// (answer, points, area). Everything the sheet does not mention keeps its stored value.
#include <filesystem>
#include <functional>
#include <string>

#include "answerkey/record_file.h"

namespace dapan::answerkey {

// Rows and columns of the sheet's used area that the import looks at.
inline constexpr int kImportRows = 30;
inline constexpr int kImportColumns = 10;

// The text of a cell of the used area, row and column from 0 at its top-left cell; empty for
// cells outside the loaded area.
using CellText = std::function<std::string(int row, int column)>;

// For each subject s = 1..3: reads record s, applies grid rows 0..29 in order, writes record s.
// A row whose column 0 does not start with a question number 1-20 is skipped; a later row for
// the same question wins. The answer cell sets the key mask; when that mask is not 0 the points
// and area cells set points and area too (the area as the low 8 bits of its integer value).
// Rule codes are never imported. Creates the file when missing; the file is closed afterwards.
// The error is the open failure (kCannotOpen) or the first record that could not be written
// (kCannotWrite; the subjects before it are imported).
[[nodiscard]] Error ImportAnswerKey(RecordFile& file, const std::filesystem::path& key_file, const CellText& cell);

}  // namespace dapan::answerkey
