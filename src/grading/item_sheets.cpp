/*
 * Writes an ItemAnalysis into the results workbook through a CellSink. For each subject, it writes
 * the summary row and one row per analysed question on that subject's own sheet, then writes all
 * subjects' summary rows on the summary sheet.
 */
#include "grading/item_sheets.h"

#include "answerkey/key_text.h"
#include "grading/marking.h"

namespace dapan::grading {
namespace {

void Optional(CellSink& sink, int sheet, int row, int col, const std::optional<double>& value) {
  // An empty figure writes nothing, leaving the cell unwritten.
  if (value) sink.WriteNumber(sheet, row, col, *value);
}

void Summary(CellSink& sink, int sheet, int row, const SubjectAnalysis& subject) {
  sink.WriteNumber(sheet, row, kSummaryTakers, subject.takers);
  sink.WriteNumber(sheet, row, kSummaryQuestions, static_cast<double>(subject.questions.size()));
  sink.WriteNumber(sheet, row, kSummaryGroupSize, subject.group_size);
  Optional(sink, sheet, row, kSummaryMean, subject.mean);
  Optional(sink, sheet, row, kSummaryDeviation, subject.deviation);
  Optional(sink, sheet, row, kSummaryReliability, subject.reliability);
  Optional(sink, sheet, row, kSummaryStandardError, subject.standard_error);
  Optional(sink, sheet, row, kSummaryMeanRightRate, subject.mean_right_rate);
  Optional(sink, sheet, row, kSummaryMeanDiscrimination, subject.mean_discrimination);
  sink.WriteNumber(sheet, row, kSummaryKeyChecks, subject.key_checks);
  sink.WriteNumber(sheet, row, kSummaryReviews, subject.reviews);
}

void Question(CellSink& sink, int sheet, const QuestionAnalysis& a) {
  // Question 3 goes to row 5 + 3 − 1 = 7, which is the spreadsheet's row 8.
  const int row = kItemFirstQuestionRow + a.question - 1;
  sink.WriteText(sheet, row, kItemKey, AnswerFromMask(a.key.mask));
  sink.WriteNumber(sheet, row, kItemPoints, Points(a.key.points));
  sink.WriteNumber(sheet, row, kItemTakers, a.takers);
  // Each option's share is taken over all takers, so with several marks the five shares can add up
  // to more than 100.
  for (int o = 0; o < kOptionCount; ++o) Optional(sink, sheet, row, kItemOption1 + o, a.Percent(a.chose[o]));
  Optional(sink, sheet, row, kItemBlank, a.Percent(a.blank));
  Optional(sink, sheet, row, kItemSeveral, a.Percent(a.several));
  Optional(sink, sheet, row, kItemRightRate, a.right_rate);
  Optional(sink, sheet, row, kItemUpperRate, a.upper_rate);
  Optional(sink, sheet, row, kItemLowerRate, a.lower_rate);
  Optional(sink, sheet, row, kItemDiscrimination, a.discrimination);
  Optional(sink, sheet, row, kItemPointBiserial, a.point_biserial);
  // No verdict leaves the cell empty.
  if (a.verdict != ItemVerdict::kNone) sink.WriteText(sheet, row, kItemVerdict, ItemVerdictText(a.verdict));
}

}  // namespace

void WriteItemAnalysisSheets(const ItemAnalysis& analysis, CellSink& sink) {
  for (int s = 0; s < kSubjectCount; ++s) {
    const int sheet = kItemAnalysisSheet + s;
    Summary(sink, sheet, kItemSubjectRow, analysis[s]);
    // Only the analysed questions are written; the rows of the others stay empty.
    for (const QuestionAnalysis& a : analysis[s].questions) Question(sink, sheet, a);
  }
  // Subject s's summary goes to row 3 + s, in the same columns as on its own sheet.
  for (int s = 0; s < kSubjectCount; ++s) Summary(sink, kItemSummarySheet, kItemSummaryFirstRow + s, analysis[s]);
}

}  // namespace dapan::grading
