#pragma once
// One sheet from analysis image to decoded fields: the steps every page goes through, and the
// state the correction dialogs later draw and re-sample.
#include "recognition/cell_grid.h"
#include "recognition/decoded_sheet.h"
#include "recognition/image.h"
#include "recognition/page_geometry.h"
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
  PageGeometry geometry;  // how the page lies, from its marks
  bool decoded = false;   // false when the page was rejected (problems then says why)
};

// Sampling parameters, timing marks, cell grid, a fresh problem list with the mark-count
// check, and with 29 marks the decoded sheet. A page whose marks show it straight, unscaled
// and with its marks inside the timing strip is read exactly as the strip and the plain grid
// read it; any other page with a row of 29 marks is read through its measured geometry, or
// rejected with the reason when the marks cannot vouch for it.
SheetRecognition RecognizeSheet(ImageView analysis, const RecognitionSettings& settings);

}  // namespace dapan::recognition
