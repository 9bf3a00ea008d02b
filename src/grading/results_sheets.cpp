/*
 * Fills the results workbook's cells from a ScoringResult through a CellSink. ResultsWriter walks
 * the stored examinee orders and the gathered ResultStatistics and writes each sheet through a
 * SheetWriter bound to one sheet index. WriteAll fixes the order of the sheets, and
 * WriteResultsSheets runs it before the item analysis sheets. The label helpers turn the
 * one-character attribute fields and department numbers into display text, giving empty text for
 * any value that has no label.
 */
#include "grading/results_sheets.h"

#include <cmath>

#include "answerkey/key_text.h"
#include "base/text.h"
#include "grading/item_sheets.h"
#include "grading/marking.h"

namespace dapan::grading {
namespace {

// Only indices 1 to size − 1 give a label, so slot 0 of each list is never returned; with the
// three sex labels, field "2" gives the second entry and "3" gives empty text.
std::string LabelOf(const std::string& field, std::initializer_list<const char*> labels) {
  const int index = ParseInt(field);
  if (index <= 0 || index >= static_cast<int>(labels.size())) return {};
  return *(labels.begin() + index);
}

// Writes on one sheet, so every call names only row, column and value.
class SheetWriter {
 public:
  SheetWriter(CellSink& sink, int sheet) : sink_(sink), sheet_(sheet) {}
  void Text(int row, int col, std::string_view text) { sink_.WriteText(sheet_, row, col, text); }
  void Number(int row, int col, double value) { sink_.WriteNumber(sheet_, row, col, value); }

 private:
  CellSink& sink_;
  int sheet_;
};

class ResultsWriter {
 public:
  ResultsWriter(const ScoringResult& result, const ResultsContext& context, CellSink& sink)
      : r_(result), ctx_(context), sink_(sink), st_(result.statistics), n_(st_.departments) {}

  // Each sheet is written completely before the next, so WorkbookSink's progress callback sees
  // each sheet index in one run.
  void WriteAll() {
    for (int s = 0; s < kSubjectCount; ++s) AnswerList(s);
    RightRates();
    for (int s = 0; s < kSubjectCount; ++s) RightWrongChart(s);
    DepartmentCounts();
    DepartmentStatistics();
    for (int s = 0; s < kSubjectCount; ++s) DepartmentAreaAverages(s);
    AttributeStatisticsAll();
    AttributeStatisticsByDepartment(kSexByDepartmentSheet, kSex);
    AttributeStatisticsByDepartment(kResidenceByDepartmentSheet, kResidence);
    AttributeStatisticsByDepartment(kOriginByDepartmentSheet, kOrigin);
    OriginAreaStatistics();
    AttributeAverages(kSexAveragesSheet, kSex, 2);
    AttributeAverages(kResidenceAveragesSheet, kResidence, 2);
    AttributeAverages(kOriginAveragesSheet, kOrigin, 2);
    DistributionAll();
    DistributionPerDepartmentBlocks();
    DistributionPerDepartmentRows();
    for (int s = 0; s < kSubjectCount; ++s) SubjectRanking(kSubjectRankByDepartmentSheet + s, s, r_.orders.subject_department_ranking[s], false);
    OverallRanking(kOverallRankingSheet, [](const Examinee&) { return true; });
    GroupStatisticsSheet();
    for (int s = 0; s < kSubjectCount; ++s) SubjectRanking(kSubjectRankingSheet + s, s, r_.orders.subject_ranking[s], true);
    // The threshold is in points and overall_average is in hundredths, so it is scaled first; 60.5
    // becomes 6050.
    const int threshold = static_cast<int>(std::llround(ctx_.score_threshold * 100.0));
    OverallRanking(kThresholdRankingSheet, [&](const Examinee& e) { return e.overall_average >= threshold; });
    PreviousScores();
  }

 private:
  // Indices in every order are positions in r_.examinees.
  const Examinee& At(int i) const { return r_.examinees[static_cast<std::size_t>(i)]; }
  std::string Label(int d) const { return DepartmentLabel(ctx_.department_labels, d); }

  // Columns 0 to 2 are shared by every per-examinee sheet; a department number missing from the
  // table gives an empty label.
  void Common(SheetWriter& w, int row, const Examinee& e) {
    w.Text(row, 0, e.student);
    w.Text(row, 1, e.name);
    w.Text(row, 2, Label(e.department_number));
  }

  // One per subject: answers, area letters and percentages, grade and score.
  void AnswerList(int s) {
    SheetWriter w(sink_, kAnswersSheet + s);
    int row = 1;
    // Non-takers are skipped without advancing row, so the subject's list has no gaps.
    for (int i : r_.orders.department) {
      const Examinee& e = At(i);
      if (!e.took[s]) continue;
      Common(w, row, e);
      w.Text(row, 3, SexLabel(e.sex));
      w.Text(row, 4, ResidenceLabel(e.residence));
      w.Text(row, 6, OriginLabel(e.origin));
      for (int q = 0; q < kQuestionCount; ++q) w.Text(row, 7 + q, AnswerFromMask(e.responses[s][q]));
      // Areas whose key has no points get no columns, so later areas shift left; if area 2 is
      // empty, area 3's letter lands in column 29, not 31, and the grade and score follow the last
      // area written.
      int col = 27;
      for (int a = 1; a <= kReportedAreas; ++a) {
        const int total = r_.area_total_points[s][a];
        if (total == 0) continue;
        w.Text(row, col++, std::string(1, e.area_grade_letter[s][a]));
        w.Number(row, col++, OneDecimalPercent(e.area_score[s][a], total));
      }
      w.Text(row, col++, std::string(1, e.grade_letter[s]));
      w.Number(row, col, Points(e.subject_score[s]));
      ++row;
    }
  }

  // Right ÷ scored × 100 per question.
  void RightRates() {
    SheetWriter w(sink_, kRightRatesSheet);
    for (int q = 0; q < kQuestionCount; ++q) {
      for (int s = 0; s < kSubjectCount; ++s) {
        const QuestionStatistics& qs = r_.questions[s][q];
        // A question nobody scored stays blank rather than divide by zero; 30 right of 40 scored
        // writes 75.
        if (qs.scored == 0) continue;
        w.Number(3 + q, 3 * s + 1, static_cast<double>(qs.right) / qs.scored * 100.0);
      }
    }
  }

  // One per subject: "o", "x" or " " per question.
  void RightWrongChart(int s) {
    SheetWriter w(sink_, kRightWrongChartsSheet + s);
    int row = 1;
    for (int i : r_.orders.department) {
      const Examinee& e = At(i);
      if (!e.took[s]) continue;
      Common(w, row, e);
      for (int q = 0; q < kQuestionCount; ++q) {
        const QuestionResult mark = e.results[s][q];
        // Any mark other than right or wrong, such as an unscored question, shows as a blank.
        w.Text(row, 3 + q, mark == QuestionResult::kRight ? "o" : mark == QuestionResult::kWrong ? "x" : " ");
      }
      ++row;
    }
  }

  // The department sheets list the departments 0..N: a label goes to the row counter + d, the counter
  // starting at 2 and becoming 3 with the sheet's first figure; figures go to row 3 + d.
  template <typename Figures>
  void DepartmentList(int sheet, Figures figures) {
    SheetWriter w(sink_, sheet);
    // With the counter at 2, department 0's empty label sits a row above its figures. Once any
    // figures are written, later labels move down to 3 + d, level with their figures.
    int counter = 2;
    for (int d = 0; d <= n_; ++d) {
      w.Text(counter + d, 0, d == 0 ? std::string() : Label(d));
      // If department 0 writes nothing, as an area sheet can, department 1's label still goes to
      // row 3 while its figures go to row 4.
      if (figures(w, 3 + d, d)) counter = 3;
    }
  }

  void DepartmentCounts() {
    DepartmentList(kDepartmentCountsSheet, [&](SheetWriter& w, int row, int d) {
      for (int s = 0; s < kSubjectCount; ++s) w.Number(row, 3 * s + 2, st_.department[d][s].count);
      // This sheet always reports figures, so the counter becomes 3 after department 0.
      return true;
    });
  }

  void DepartmentStatistics() {
    DepartmentList(kDepartmentStatisticsSheet, [&](SheetWriter& w, int row, int d) {
      for (int s = 0; s < kSubjectCount; ++s) {
        const ScoreStatistics& ss = st_.department[d][s];
        w.Number(row, 3 * s + 1, ss.count);
        w.Number(row, 3 * s + 2, Points(ss.average));
        w.Number(row, 3 * s + 3, ss.deviation);
      }
      return true;
    });
  }

  void DepartmentAreaAverages(int s) {
    DepartmentList(kDepartmentAreasSheet + s, [&](SheetWriter& w, int row, int d) {
      const int count = st_.department[d][s].count;
      bool wrote = false;
      for (int a = 1; a <= kReportedAreas; ++a) {
        // A department with no takers writes no cells and returns false, leaving the counter
        // unchanged.
        if (r_.area_total_points[s][a] == 0 || count == 0) continue;
        // The sum holds percent × 100 per taker; sums of 15000 over 2 takers give 7500, written as
        // 75.0.
        w.Number(row, a, static_cast<double>(st_.department_area_sum[d][s][a]) / count * 0.01);
        wrote = true;
      }
      return wrote;
    });
  }

  void AttributeRow(SheetWriter& w, int row, int d, Attribute attribute, int value) {
    for (int s = 0; s < kSubjectCount; ++s) {
      const ScoreStatistics& ss = st_.attribute[d][attribute][value][s];
      // Subjects without takers in this value leave their three columns empty.
      if (ss.count == 0) continue;
      w.Number(row, 3 * s + 2, ss.count);
      w.Number(row, 3 * s + 3, Points(ss.average));
      w.Number(row, 3 * s + 4, ss.deviation);
    }
  }

  // All departments: sex rows 3-5, residence rows 6-10, school origin rows 15-18.
  void AttributeStatisticsAll() {
    SheetWriter w(sink_, kAttributeStatisticsSheet);
    // The value equal to the attribute's total is the all-values row: sex 1 to 3 fill rows 3 to 5,
    // residence 1 to 5 fill rows 6 to 10 and origin 1 to 4 fill rows 15 to 18.
    for (int v = 1; v <= kAttributeTotal[kSex]; ++v) AttributeRow(w, 2 + v, 0, kSex, v);
    for (int v = 1; v <= kAttributeTotal[kResidence]; ++v) AttributeRow(w, 5 + v, 0, kResidence, v);
    for (int v = 1; v <= kAttributeTotal[kOrigin]; ++v) AttributeRow(w, 14 + v, 0, kOrigin, v);
  }

  // By department: one block of rows per department, its label on the first.
  void AttributeStatisticsByDepartment(int sheet, Attribute attribute) {
    SheetWriter w(sink_, sheet);
    const int values = kAttributeTotal[attribute];
    for (int d = 1; d <= n_; ++d) {
      // Each department takes as many rows as the attribute has values, the total included; for
      // residence (5), department 2 starts at row 8.
      const int first = 3 + (d - 1) * values;
      w.Text(first, 0, Label(d));
      for (int v = 1; v <= values; ++v) AttributeRow(w, first + v - 1, d, attribute, v);
    }
  }

  // Area percentages by school origin, consecutive columns per subject and area slot.
  void OriginAreaStatistics() {
    SheetWriter w(sink_, kOriginAreasSheet);
    for (int o = 1; o <= kAllOrigins; ++o) {
      for (int s = 0; s < kSubjectCount; ++s) {
        for (int slot = 1; slot <= kAllAreas; ++slot) {
          const AreaSum& as = st_.origin_area[o][s][slot];
          if (as.count == 0) continue;
          // Six columns per subject from column 1: subject 1, slot 6 (all areas) is column 12;
          // origin 4 (all origins) is row 6.
          w.Number(2 + o, 1 + s * kAllAreas + slot - 1, static_cast<double>(as.sum) / as.count * 0.01);
        }
      }
    }
  }

  // Subject averages per attribute value, all departments.
  void AttributeAverages(int sheet, Attribute attribute, int first_row) {
    SheetWriter w(sink_, sheet);
    for (int v = 1; v <= kAttributeTotal[attribute]; ++v) {
      for (int s = 0; s < kSubjectCount; ++s) {
        const ScoreStatistics& ss = st_.attribute[0][attribute][v][s];
        // Value v goes to row first_row + v − 1; every call passes 2, so values 1 to total fill
        // rows 2 onward.
        if (ss.count != 0) w.Number(first_row + v - 1, 1 + s, Points(ss.average));
      }
    }
  }

  void Bands(SheetWriter& w, int row, int first_col, const std::array<int, kBandTotal + 1>& counts) {
    // Twelve cells: bands 0 to 10 and the total in slot 11.
    for (int b = 0; b <= kBandTotal; ++b) w.Number(row, first_col + b, counts[b]);
  }

  // Distribution of all departments, rows 2-5 for the subjects and all three.
  void DistributionAll() {
    SheetWriter w(sink_, kDistributionSheet);
    // Row 5 is the all-three-subjects distribution.
    for (int s = 0; s <= kAllSubjects; ++s) Bands(w, 2 + s, 1, st_.distribution[0][s]);
  }

  // One block of columns per subject, a row per department 0..N.
  void DistributionPerDepartmentBlocks() {
    SheetWriter w(sink_, kDistributionBlocksSheet);
    for (int s = 0; s < kSubjectCount; ++s) {
      for (int d = 0; d <= n_; ++d) {
        // Each subject block is 14 columns wide: the label, then the twelve band cells; department
        // 0 gets an empty label.
        w.Text(4 + d, 14 * s, d == 0 ? std::string() : Label(d));
        Bands(w, 4 + d, 14 * s + 1, st_.distribution[d][s]);
      }
    }
  }

  // All departments in rows 3-6, then three rows per department.
  void DistributionPerDepartmentRows() {
    SheetWriter w(sink_, kDistributionRowsSheet);
    for (int s = 0; s <= kAllSubjects; ++s) Bands(w, 3 + s, 2, st_.distribution[0][s]);
    for (int d = 1; d <= n_; ++d) {
      // Departments get three rows each from row 7, one per subject, without the all-three row;
      // department 2 starts at row 10.
      const int first = 7 + (d - 1) * kSubjectCount;
      w.Text(first, 0, Label(d));
      for (int s = 0; s < kSubjectCount; ++s) Bands(w, first + s, 2, st_.distribution[d][s]);
    }
  }

  // A subject's ranking, by department then rank, or by rank with the rank's share of the takers
  // in column 6.
  void SubjectRanking(int sheet, int s, const std::vector<int>& order, bool with_share) {
    SheetWriter w(sink_, sheet);
    // The share is a fraction of all-department takers, not a percentage, and 0 when nobody took
    // the subject.
    const int takers = st_.department[0][s].count;
    int row = 2;
    for (int i : order) {
      const Examinee& e = At(i);
      if (!e.took[s]) continue;
      Common(w, row, e);
      w.Number(row, 3, Points(e.subject_score[s]));
      w.Number(row, 4, e.department_subject_rank[s]);
      w.Number(row, 5, e.subject_rank[s]);
      if (with_share) w.Number(row, 6, takers == 0 ? 0.0 : static_cast<double>(e.subject_rank[s]) / takers);
      ++row;
    }
  }

  // The overall list (all, or those over the threshold) in department ranking order.
  template <typename Filter>
  void OverallRanking(int sheet, Filter include) {
    SheetWriter w(sink_, sheet);
    int row = 3;
    // Department ranking order is used for both the full list and the threshold list, so the
    // threshold sheet keeps the same order with rows removed.
    for (int i : r_.orders.department_ranking) {
      const Examinee& e = At(i);
      if (!include(e)) continue;
      Common(w, row, e);
      for (int s = 0; s < kSubjectCount; ++s) {
        // A subject the examinee did not take leaves its five columns (3 + 5s to 7 + 5s) empty.
        if (!e.took[s]) continue;
        w.Number(row, 5 * s + 3, Points(e.subject_score[s]));
        w.Number(row, 5 * s + 4, e.department_subject_rank[s]);
        w.Number(row, 5 * s + 5, e.subject_rank[s]);
        w.Number(row, 5 * s + 6, SubjectStandardScore(st_, s, e.subject_score[s]));
        w.Number(row, 5 * s + 7, PercentileValue(e.subject_rank[s], st_.department[0][s].count));
      }
      w.Number(row, 18, Points(e.overall_average));
      w.Number(row, 19, e.department_rank);
      w.Number(row, 20, e.overall_rank);
      w.Number(row, 21, OverallStandardScore(st_, e.overall_average));
      // The overall percentile divides by ranked_count, while each subject's percentile uses that
      // subject's all-department takers.
      w.Number(row, 22, PercentileValue(e.overall_rank, r_.ranked_count));
      ++row;
    }
  }

  // Department groups 1-5 and all groups.
  void GroupStatisticsSheet() {
    SheetWriter w(sink_, kGroupStatisticsSheet);
    for (int g = 1; g <= kAllGroups; ++g) {
      for (int s = 0; s < kSubjectCount; ++s) {
        const GroupStatistics& gs = st_.group[g][s];
        if (gs.count == 0) continue;
        w.Number(2 + g, 3 * s + 1, gs.count);
        // The group mean is derived here from sum / count in hundredths, since GroupStatistics
        // keeps no average; groups without takers stay blank.
        w.Number(2 + g, 3 * s + 2, static_cast<double>(gs.sum) / gs.count * 0.01);
        w.Number(2 + g, 3 * s + 3, gs.deviation);
      }
    }
  }


  // Earlier scores.
  void PreviousScores() {
    SheetWriter w(sink_, kPreviousScoresSheet);
    int row = 3;
    for (int i : r_.orders.department_ranking) {
      const Examinee& e = At(i);
      Common(w, row, e);
      // Previous scores are copied as text, without conversion.
      for (int s = 0; s < kSubjectCount; ++s) w.Text(row, 3 + s, e.previous_score[s]);
      ++row;
    }
  }

  const ScoringResult& r_;
  const ResultsContext& ctx_;
  CellSink& sink_;
  const ResultStatistics& st_;
  int n_;
};

}  // namespace

std::string OriginLabel(const std::string& field) {
  return LabelOf(field, {"", "일반고(인문계)", "특성화고(전문계)", "검정고시(기타)"});
}

std::string SexLabel(const std::string& field) { return LabelOf(field, {"", "남자", "여자"}); }

std::string ResidenceLabel(const std::string& field) {
  return LabelOf(field, {"", "서울", "솔마루", "인천", "기타"});
}

// The label is matched by its parsed two-character prefix, not by position, so the table's order
// does not matter; the first match wins and numbers of zero or less give empty text.
std::string DepartmentLabel(const std::vector<std::string>& labels, int department_number) {
  if (department_number <= 0) return {};
  for (const std::string& label : labels) {
    if (ParseIntPrefix(label, 2) == department_number) return label;
  }
  return {};
}

ResultsContext ResultsContextFrom(const basedata::BaseData& base) {
  ResultsContext context;
  // Slot 0 of base.departments is skipped, so department d's label lands at index d − 1, as
  // DepartmentLabel's callers expect.
  for (int d = 1; d <= base.DepartmentCount(); ++d) {
    context.department_labels.push_back(base.departments[static_cast<std::size_t>(d)].label);
  }
  context.score_threshold = base.threshold;
  return context;
}

void WriteResultsSheets(const ScoringResult& result, const ResultsContext& context, CellSink& sink) {
  ResultsWriter(result, context, sink).WriteAll();
  // The item analysis is computed from the same result and written after every results sheet.
  WriteItemAnalysisSheets(AnalyseItems(result), sink);
}

}  // namespace dapan::grading
