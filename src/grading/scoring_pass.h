#pragma once
// The scoring pass: marks every stored sheet under the answer key, totals, grades and ranks the
// examinees, gathers the result statistics and builds the listing orders. Everything stays in
// memory for one grading job; nothing is written back.
#include <array>
#include <vector>

#include "grading/ranking.h"
#include "grading/result_statistics.h"
#include "grading/scoring_types.h"

namespace dapan::grading {

struct ScoringInput {
  SubjectKeys keys{};
  std::vector<SheetRecord> sheets;             // in table order
  std::vector<int> department_groups;          // [d - 1] = group of department d; size N
  std::vector<PreviousScoreRow> previous_scores;
};

struct ScoringResult {
  SubjectKeys keys{};  // the key the examinees were marked under
  std::vector<Examinee> examinees;
  std::array<int, kSubjectCount> subject_total_points{};
  std::array<std::array<int, kAreaCodes>, kSubjectCount> area_total_points{};
  std::array<std::array<QuestionStatistics, kQuestionCount>, kSubjectCount> questions{};
  int ranked_count = 0;
  bool too_many_examinees = false;  // more than 9,999 sheets: only the first 9,999 were scored
  ResultStatistics statistics;
  ListingOrders orders;
};

ScoringResult RunScoringPass(const ScoringInput& input);

// The department groups and previous scores of the base data, into the input.
void TakeBaseData(const basedata::BaseData& base, ScoringInput& input);

}  // namespace dapan::grading
