#pragma once
// One sheet from analysis image to decoded fields: the steps every page goes through, and the
// state the correction dialogs later draw and re-sample.
#include "recognition/cell_grid.h"
#include "recognition/decoded_sheet.h"
#include "recognition/image.h"
#include "recognition/problem_list.h"
#include "recognition/recognition_settings.h"
#include "recognition/timing_marks.h"

namespace dapan::recognition {

struct SheetRecognition {
  SamplingParams params;
  MarkTable marks;
  CellGrid grid;
  ProblemList problems;
  DecodedSheet sheet;
  bool decoded = false;  // false when the mark count was not 29 (problems then says why)
};

// Sampling parameters, timing marks, cell grid, a fresh problem list with the mark-count
// check, and with 29 marks the decoded sheet.
SheetRecognition RecognizeSheet(ImageView analysis, const RecognitionSettings& settings);

}  // namespace dapan::recognition
