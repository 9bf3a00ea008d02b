/*
 * Fills the data column of one report card and names the card's file. WriteReportCard reads a
 * finished ScoringResult (examinee fields, ranks, statistics, area totals) and the base data's
 * department labels and comment grid. It writes only through DataColumn, that is, into column K of
 * sheet 0. A subject that nobody in the examinee's department took gets its rows blanked, and the
 * exam round decides which rows hold the current and the previous scores.
 */
#include "grading/report_card.h"

#include "base/text.h"
#include "grading/marking.h"

namespace dapan::grading {
namespace {

// Integer division truncates the hundredths: 8567 gives 85 and -50 gives 0.
double WholePoints(std::int64_t hundredths) { return static_cast<double>(hundredths / 100); }

// Column K of sheet 0, rows from 0.
class DataColumn {
 public:
  explicit DataColumn(CellSink& sink) : sink_(sink) {}
  void Text(int row, std::string_view text) { sink_.WriteText(0, row, kReportCardColumn, text); }
  void Number(int row, double value) { sink_.WriteNumber(0, row, kReportCardColumn, value); }

 private:
  CellSink& sink_;
};

// The comment of a grade letter A-F in a block of the comment grid; nullptr for other letters.
const std::string* Comment(const basedata::BaseData& base, int subject, int block, char letter) {
  // Letters A..F pick entries 0..5 of a block; the areas use blocks from 0 upward and the subject
  // comment uses block 5.
  if (letter < 'A' || letter > 'F') return nullptr;
  return &base.comments[static_cast<std::size_t>(subject)][static_cast<std::size_t>(block)]
                       [static_cast<std::size_t>(letter - 'A')];
}

}  // namespace

void WriteReportCard(const ScoringResult& result, int e, const basedata::BaseData& base, int exam_round, CellSink& sink) {
  const Examinee& x = result.examinees[static_cast<std::size_t>(e)];
  const ResultStatistics& st = result.statistics;
  const bool second_round = exam_round == kSecondRound;
  const int d = x.department_number;
  // Department figures exist for departments of the table; any other counts as nobody.
  auto department_count = [&](int s) {
    // A zero count also guards every later use of d as an index into the department tables,
    // because those uses are skipped when the count is 0.
    return d >= 1 && d <= st.departments ? st.department[static_cast<std::size_t>(d)][s].count : 0;
  };
  DataColumn k(sink);

  k.Text(kCardNameRow, x.name);
  k.Text(kCardSchoolRow, kSchoolName);
  k.Text(kCardStudentNumberRow, x.student);
  const std::string label = d >= 1 && d <= base.DepartmentCount() ? base.departments[static_cast<std::size_t>(d)].label : "";
  // The label's first three bytes are dropped, and a label of three bytes or fewer shows blank.
  k.Text(kCardDepartmentRow, label.size() > 3 ? label.substr(3) : "");
  k.Number(kCardOverallScoreRow, WholePoints(x.overall_average));
  k.Number(kCardOverallStandardScoreRow, OverallStandardScore(st, x.overall_average));
  k.Number(kCardPercentileRow, PercentileValue(x.overall_rank, result.ranked_count));
  k.Number(kCardOverallRankRow, x.overall_rank);
  k.Number(kCardRankedCountRow, result.ranked_count);
  k.Number(kCardDepartmentRankRow, x.department_rank);
  // Takes the first nonzero department count of subjects 0 and 1, and otherwise subject 2's count
  // even when that is 0.
  k.Number(kCardDepartmentCountRow, department_count(0) != 0 ? department_count(0) : department_count(1) != 0 ? department_count(1) : department_count(2));

  for (int s = 0; s < kSubjectCount; ++s) {
    // The test is on the department's takers, not on whether this examinee took the subject; when
    // there are none, all six rows are blanked.
    if (department_count(s) == 0) {
      for (int row : {CardSubjectScoreRow(s), CardSubjectStandardScoreRow(s), CardSubjectRankRow(s),
                       CardSubjectDepartmentRankRow(s), CardFirstRoundScoreRow(s), CardSecondRoundScoreRow(s)}) {
        k.Text(row, "");
      }
      continue;
    }
    const int score = x.subject_score[s];
    // The score row gets truncated whole points while the round rows keep the hundredths, so 8567
    // shows as 85 and as 85.67.
    k.Number(CardSubjectScoreRow(s), WholePoints(score));
    k.Number(CardSubjectStandardScoreRow(s), SubjectStandardScore(st, s, score));
    k.Number(CardSubjectRankRow(s), x.subject_rank[s]);
    k.Number(CardSubjectDepartmentRankRow(s), x.department_subject_rank[s]);
    // In the second round the first-round row gets the stored previous score read as an integer,
    // and the current score goes below it. In the first round the current score takes the
    // first-round row.
    if (second_round) {
      const std::string& previous = x.previous_score[s];
      if (previous.empty()) k.Text(CardFirstRoundScoreRow(s), "");
      else k.Number(CardFirstRoundScoreRow(s), ParseInt(previous));
      k.Number(CardSecondRoundScoreRow(s), Points(score));
    } else {
      k.Number(CardFirstRoundScoreRow(s), Points(score));
      k.Text(CardSecondRoundScoreRow(s), "");
    }
  }

  // Overall and previous rows.
  for (int row : {kCardFirstRoundAverageRow, kCardSecondRoundAverageRow, kCardAverageChangeRow}) k.Text(row, "");
  // The three rows are blanked first, so only this round's row holds the overall average unless
  // the previous-round mean below fills the others.
  k.Number(second_round ? kCardSecondRoundAverageRow : kCardFirstRoundAverageRow, Points(x.overall_average));
  int previous_count = 0;
  long long previous_sum = 0;
  for (const std::string& previous : x.previous_score) {
    if (previous.empty()) continue;
    ++previous_count;
    previous_sum += ParseInt(previous);
  }
  // Only non-empty previous scores are averaged: "70" and "80" give 75, and an overall average of
  // 7850 then shows a change of 78.5 - 75 = 3.5.
  if (previous_count != 0 && second_round) {
    const double mean = static_cast<double>(previous_sum) / previous_count;
    k.Number(kCardFirstRoundAverageRow, mean);
    k.Number(kCardAverageChangeRow, Points(x.overall_average) - mean);
  }

  for (int s = 0; s < kSubjectCount; ++s) {
    const int count = department_count(s);
    if (count == 0) continue;
    // The average row uses the all-departments figure (index 0), while the area percentages below
    // use the examinee's own department.
    k.Number(CardSubjectAverageRow(s), Points(st.department[0][s].average));
    k.Number(CardSubjectPointsRow(s), Points(x.subject_score[s]));
    for (int a = 1; a <= kReportedAreas; ++a) {
      const int total = result.area_total_points[s][a];
      if (total == 0) continue;
      k.Number(CardAreaDepartmentPercentRow(s, a - 1),
               static_cast<double>(st.department_area_sum[static_cast<std::size_t>(d)][s][a]) / count * 0.01);
      k.Number(CardAreaPercentRow(s, a - 1), OneDecimalPercent(x.area_score[s][a], total));
    }
    for (int a = 1; a <= kReportedAreas; ++a) {
      // A letter outside A..F leaves the template's row as it is.
      if (const std::string* text = Comment(base, s, a - 1, x.area_grade_letter[s][a])) k.Text(CardAreaCommentRow(s, a - 1), *text);
    }
    if (const std::string* text = Comment(base, s, 5, x.grade_letter[s])) k.Text(CardSubjectCommentRow(s), *text);
  }
}

std::filesystem::path ReportCardFile(const std::filesystem::path& folder, const Examinee& examinee) {
  std::string name = examinee.department + "_" + examinee.student + "_" + examinee.name + "_성적표.xlsx";
  for (char& c : name) {
    // Only '/' and NUL are replaced; every other character of the joined name is kept.
    if (c == '/' || c == '\0') c = '_';
  }
  return folder / name;
}

}  // namespace dapan::grading
