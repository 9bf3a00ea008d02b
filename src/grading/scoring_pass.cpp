/*
 * Scores every sheet against the answer key in one pass held in memory. Key point totals per
 * subject and area are summed first, because area grading divides by them. Each sheet is then read
 * into an Examinee, matched to the previous-score roster by student number, marked, fed to the
 * statistics gatherer, graded and kept. After the last sheet the distribution and group statistics
 * are finished, totals and averages are formed over the subjects taken, and the examinees are
 * ranked and ordered for listing.
 */
#include "grading/scoring_pass.h"

#include <algorithm>
#include <unordered_map>

#include "base/text.h"
#include "grading/marking.h"

namespace dapan::grading {
namespace {

void TotalKeyPoints(const SubjectKeys& keys, ScoringResult& result) {
  for (int s = 0; s < kSubjectCount; ++s) {
    for (const QuestionKey& q : keys[s]) {
      // Unscored questions add nothing; a question whose area code is outside 0 to kAreaCodes-1
      // still counts toward the subject total but toward no area.
      if (q.mask == 0) continue;
      result.subject_total_points[s] += q.points;
      if (q.area >= 0 && q.area < kAreaCodes) result.area_total_points[s][q.area] += q.points;
    }
  }
}

// First row of the roster for each student number.
std::unordered_map<std::string, const PreviousScoreRow*> IndexRoster(const std::vector<PreviousScoreRow>& rows) {
  std::unordered_map<std::string, const PreviousScoreRow*> index;
  index.reserve(rows.size());
  // emplace leaves an existing key alone, so when student numbers repeat the first row wins.
  for (const auto& row : rows) index.emplace(row.student_number, &row);
  return index;
}

// The record's texts are UTF-8, already cut to their fields' widths where the table was read:
// only the padding goes (a byte cut here could end inside a character).
Examinee ReadExaminee(const SheetRecord& sheet) {
  Examinee e;
  e.department = TrimTrailingBlanks(sheet.hakgwa);
  e.grade = TrimTrailingBlanks(sheet.hak);
  e.student = TrimTrailingBlanks(sheet.suhom);
  e.origin = TrimTrailingBlanks(sheet.chul);
  e.sex = TrimTrailingBlanks(sheet.sex);
  e.residence = TrimTrailingBlanks(sheet.city);
  e.name = TrimTrailingBlanks(sheet.name);
  e.image = TrimTrailingBlanks(sheet.image1);
  e.department_number = ParseInt(e.department);

  // Subjects taken: the subject mask; anything outside 0-7 takes none.
  const int taken = sheet.SubjectsTaken();
  // A mask that is negative or too large leaves every subject untaken, so the sheet is neither
  // marked nor graded.
  for (int s = 0; s < kSubjectCount; ++s) e.took[s] = taken >= 0 && taken <= dapan::kAllSubjectsMask && TakesSubject(taken, s);

  for (int s = 0; s < kSubjectCount; ++s) {
    for (int q = 0; q < kQuestionCount; ++q) e.responses[s][q] = MaskFromAnswer(sheet.answers[s][q]);
  }
  return e;
}

void MarkSubjects(const SubjectKeys& keys, Examinee& e, ScoringResult& result) {
  for (int s = 0; s < kSubjectCount; ++s) {
    if (!e.took[s]) continue;
    for (int q = 0; q < kQuestionCount; ++q) {
      const QuestionKey& key = keys[s][q];
      const QuestionResult mark = MarkQuestion(key, e.responses[s][q]);
      e.results[s][q] = mark;
      // The per-question counts accumulate over all examinees: scored counts every marked
      // response, and right counts only the correct ones.
      if (mark == QuestionResult::kNotScored) continue;
      ++result.questions[s][q].scored;
      if (mark != QuestionResult::kRight) continue;
      ++result.questions[s][q].right;
      e.subject_score[s] += key.points;
      if (key.area >= 0 && key.area < kAreaCodes) e.area_score[s][key.area] += key.points;
    }
  }
}

void GradeSubjects(Examinee& e, const ScoringResult& result) {
  for (int s = 0; s < kSubjectCount; ++s) {
    if (!e.took[s]) continue;
    e.grade_letter[s] = GradeLetter(e.subject_score[s]);
    for (int a = 1; a <= kReportedAreas; ++a) {
      const int total = result.area_total_points[s][a];
      // Areas with no key points are skipped, so their percentage stays 0 and their letter unset,
      // and AreaPercentage never receives a zero total.
      if (total == 0) continue;
      e.area_percentage[s][a] = AreaPercentage(e.area_score[s][a], total);
      e.area_grade_letter[s][a] = AreaGradeLetter(e.area_percentage[s][a]);
    }
  }
}

}  // namespace

ScoringResult RunScoringPass(const ScoringInput& input) {
  ScoringResult result;
  result.keys = input.keys;
  const int departments = std::min(static_cast<int>(input.department_groups.size()), kMaxDepartments);
  result.statistics = ResultStatistics(departments);
  StatisticsGatherer gatherer(result.statistics, input.department_groups);
  TotalKeyPoints(input.keys, result);
  const auto roster = IndexRoster(input.previous_scores);

  // At most kMaxExaminees sheets are scored: with 10,050 sheets, the first 9,999 in table order
  // are kept and too_many_examinees is set.
  const std::size_t count = std::min(input.sheets.size(), static_cast<std::size_t>(kMaxExaminees));
  result.too_many_examinees = input.sheets.size() > count;
  result.examinees.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Examinee e = ReadExaminee(input.sheets[i]);
    if (const auto found = roster.find(e.student); found != roster.end()) {
      for (int s = 0; s < kSubjectCount; ++s) {
        const std::string& text = found->second->scores[s];
        // A previous score text that ParseInt reads as 0 is left out, so that field stays empty.
        if (ParseInt(text) != 0) e.previous_score[s] = text;
      }
    }
    MarkSubjects(input.keys, e, result);
    // The gatherer sees the marks before GradeSubjects fills in letters and percentages, and it
    // takes the area percentages only after that.
    gatherer.GatherExaminee(e);
    GradeSubjects(e, result);
    gatherer.GatherAreaPercentages(e, result.area_total_points);
    result.examinees.push_back(std::move(e));
  }
  gatherer.GatherDistributionAndGroups(result.examinees);
  gatherer.FinishStatistics(result.examinees);

  // Totals and averages are formed after the statistics are finished, over the subjects taken
  // only; an examinee who took none gets subjects_counted 0.
  for (Examinee& e : result.examinees) {
    for (int s = 0; s < kSubjectCount; ++s) {
      if (!e.took[s]) continue;
      e.total += e.subject_score[s];
      ++e.subjects_counted;
    }
    e.overall_average = OverallAverage(e.total, e.subjects_counted);
  }
  result.ranked_count = RankExaminees(result.examinees, departments);
  result.orders = BuildListingOrders(result.examinees);
  return result;
}

void TakeBaseData(const basedata::BaseData& base, ScoringInput& input) {
  input.department_groups.clear();
  // Departments are numbered from 1 in the base data, so department d's group lands at index d -
  // 1.
  for (int d = 1; d <= base.DepartmentCount(); ++d) {
    input.department_groups.push_back(base.departments[static_cast<std::size_t>(d)].group);
  }
  input.previous_scores = base.previous;
}

}  // namespace dapan::grading
