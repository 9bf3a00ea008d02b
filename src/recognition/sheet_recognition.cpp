#include "recognition/sheet_recognition.h"

#include "recognition/sampling.h"

namespace dapan::recognition {
namespace {

bool SameMarks(const MarkTable& a, const MarkTable& b) {
  if (a.count() != b.count()) return false;
  for (int m = 1; m <= a.count(); ++m) {
    const TimingMark& x = a.mark(m);
    const TimingMark& y = b.mark(m);
    if (x.left != y.left || x.right != y.right || x.bottom != y.bottom) return false;
  }
  return true;
}

void Decode(ImageView analysis, SheetRecognition& r) {
  CellSampler sampler(analysis, r.marks, r.grid, r.params);
  r.sheet = DecodeSheet(sampler);
  r.decoded = true;
}

}  // namespace

SheetRecognition RecognizeSheet(ImageView analysis, const RecognitionSettings& settings) {
  SheetRecognition r;
  r.params = MakeSamplingParams(settings);
  const GridGeometry grid_geometry = MakeGridGeometry(settings);
  r.marks = FindTimingMarks(analysis);
  r.grid = BuildCellGrid(r.marks, grid_geometry);
  r.problems.Reset();

  // The marks of the whole top band, which a shifted or turned page keeps; the strip's own marks
  // when the band holds something else as well.
  MarkTable row = FindMarkRow(analysis);
  const bool strip_whole = r.marks.count() == kExpectedMarks;
  if (row.count() != kExpectedMarks && !strip_whole) {
    CheckMarkCount(r.marks.count(), r.problems);
    return r;
  }
  PageGeometry geometry;
  if (row.count() == kExpectedMarks) geometry = MeasurePageGeometry(row, analysis.width());
  if (row.count() != kExpectedMarks || (!geometry.problem.empty() && strip_whole)) {
    const PageGeometry from_strip = MeasurePageGeometry(r.marks, analysis.width());
    if (row.count() != kExpectedMarks || from_strip.problem.empty()) {
      row = r.marks;
      geometry = from_strip;
    }
  }
  r.geometry = geometry;

  if (strip_whole && IsStraight(geometry) && SameMarks(r.marks, row)) {
    r.geometry.straight = true;
    Decode(analysis, r);
    return r;
  }
  r.marks = std::move(row);
  // Marks off their line give no geometry to trust; the notice then shows the plain grid.
  r.grid = geometry.regular ? BuildMeasuredGrid(r.marks, geometry, grid_geometry) : BuildCellGrid(r.marks, grid_geometry);
  if (!geometry.problem.empty()) {
    r.problems.Add(geometry.problem);
    return r;
  }
  if (!CellsInside(r.grid, analysis.width(), analysis.height())) {
    r.problems.Add("답안 칸이 이미지 밖으로 나감 (용지가 밀렸는지 확인)");
    return r;
  }
  Decode(analysis, r);
  return r;
}

}  // namespace dapan::recognition
