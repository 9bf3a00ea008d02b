#include "recognition/sheet_recognition.h"

#include "recognition/sampling.h"

namespace dapan::recognition {

SheetRecognition RecognizeSheet(ImageView analysis, const RecognitionSettings& settings) {
  SheetRecognition r;
  r.params = MakeSamplingParams(settings);
  r.marks = FindTimingMarks(analysis);
  r.grid = BuildCellGrid(r.marks, MakeGridGeometry(settings));
  r.problems.Reset();
  CheckMarkCount(r.marks.count(), r.problems);
  if (r.marks.count() != kExpectedMarks) return r;
  CellSampler sampler(analysis, r.marks, r.grid, r.params);
  r.sheet = DecodeSheet(sampler);
  r.decoded = true;
  return r;
}

}  // namespace dapan::recognition
