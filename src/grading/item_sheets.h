#pragma once
// The item analysis sheets of the results workbook, after the 36 sheets of the results layout:
// one per subject ("국어 문항분석", "영어 문항분석", "수학 문항분석") and "문항분석 요약". Their
// cells are named here once, for the writer, the template's checks and the tests; their places
// (kItemAnalysisSheet + subject, kItemSummarySheet) with every other sheet's in workbook_layout.h.
#include "grading/cell_sink.h"
#include "grading/item_analysis.h"
#include "grading/workbook_layout.h"

namespace dapan::grading {

// Subject figures, in the same columns on a subject's sheet (row kItemSubjectRow) and on the
// summary sheet (row kItemSummaryFirstRow + subject); column 0 holds the template's label.
enum ItemSummaryColumn {
  kSummaryTakers = 1,
  kSummaryQuestions,
  kSummaryGroupSize,
  kSummaryMean,
  kSummaryDeviation,
  kSummaryReliability,
  kSummaryStandardError,
  kSummaryMeanRightRate,
  kSummaryMeanDiscrimination,
  kSummaryKeyChecks,
  kSummaryReviews,
};
inline constexpr int kItemSubjectRow = 2;
inline constexpr int kItemSummaryFirstRow = 3;

// One row per question on a subject's sheet: question q (1-20) in row kItemFirstQuestionRow + q - 1;
// column 0 holds the template's "q번". Rows of questions without a correct option stay empty.
enum ItemQuestionColumn {
  kItemKey = 1,       // the answer string, e.g. "12"
  kItemPoints,        // points
  kItemTakers,        // N
  kItemOption1,       // ①-⑤ %, then 무응답 %, 중복 %
  kItemBlank = kItemOption1 + kOptionCount,
  kItemSeveral,
  kItemRightRate,     // 정답률
  kItemUpperRate,     // 상위 정답률
  kItemLowerRate,     // 하위 정답률
  kItemDiscrimination,
  kItemPointBiserial,
  kItemVerdict,       // "정답 확인", "검토" or nothing
};
inline constexpr int kItemFirstQuestionRow = 5;

// Writes the four sheets; an empty figure leaves its cell unwritten.
void WriteItemAnalysisSheets(const ItemAnalysis& analysis, CellSink& sink);

}  // namespace dapan::grading
