/*
 * Reads the exam, adds the base data, scores it in one pass and warns when there are more sheets
 * than the limit.
 */
#include "grading/grading_job.h"

#include "base/prompter.h"
#include "grading/scoring_source.h"

namespace dapan::grading {

std::optional<ScoringResult> ScoreExam(const ExamWorkspace& workspace, const basedata::BaseData& base, Prompter& prompter) {
  ScoringInput input;
  if (!ReadExamForScoring(workspace, prompter, input)) return std::nullopt;
  TakeBaseData(base, input);
  ScoringResult result = RunScoringPass(input);
  // The result is still returned.
  if (result.too_many_examinees) prompter.ShowNotice(kTooManyExamineesMessage);
  return result;
}

}  // namespace dapan::grading
