#pragma once
// Item analysis (문항분석) of one grading job: per question how often each option was chosen, how
// many got it right, how well it separates the strong from the weak examinees and whether the
// strong ones point at a key error; per subject the score's mean, spread and reliability.
// Computed from the examinees and the key of a finished scoring pass; only questions with a
// correct option are analysed, over the examinees who took the subject.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "grading/scoring_pass.h"

namespace dapan::grading {

enum class ItemVerdict {
  kNone,
  kCheckKey,  // "정답 확인": the upper group preferred an option outside the key
  kReview,    // "검토": discrimination below 0.20
};

// "정답 확인", "검토" or the empty text.
std::string_view ItemVerdictText(ItemVerdict verdict);

struct QuestionAnalysis {
  int question = 0;  // 1-20
  QuestionKey key{};
  int takers = 0;                             // N
  std::array<int, kOptionCount> chose{};      // examinees marking option 1-5 (a sheet with several marks counts for each)
  int blank = 0;                              // no mark
  int several = 0;                            // two marks or more
  int right = 0;                              // right under the question's rule
  int upper_right = 0;                        // right in the upper group
  int lower_right = 0;                        // right in the lower group
  std::array<int, kOptionCount> upper_chose{};  // option counts in the upper group
  // Empty when there are no takers (rates) or no groups (n = 0).
  std::optional<double> right_rate;        // p = right / N x 100
  std::optional<double> upper_rate;        // upper_right / n x 100
  std::optional<double> lower_rate;        // lower_right / n x 100
  std::optional<double> discrimination;    // D = (upper_right - lower_right) / n
  // Correlation of the 0/1 correctness with the rest score (subject score without this
  // question's points); empty when either does not vary.
  std::optional<double> point_biserial;
  ItemVerdict verdict = ItemVerdict::kNone;

  // count / N x 100; empty without takers.
  std::optional<double> Percent(int count) const;
};

struct SubjectAnalysis {
  int takers = 0;      // examinees who took the subject
  int group_size = 0;  // n = ⌊0.27·N + 0.5⌋, the size of the upper and of the lower group
  std::vector<QuestionAnalysis> questions;  // the questions with a correct option, in order
  // Empty without takers.
  std::optional<double> mean;       // points
  std::optional<double> deviation;  // points, population
  // Cronbach's α over the analysed questions (KR-20 with equal points); empty with fewer than
  // two questions or when every taker has the same score.
  std::optional<double> reliability;
  std::optional<double> standard_error;  // deviation x √(1 − α), with α
  std::optional<double> mean_right_rate;        // over the questions that have one
  std::optional<double> mean_discrimination;    // over the questions that have one
  int key_checks = 0;  // questions judged "정답 확인"
  int reviews = 0;     // questions judged "검토"
};

using ItemAnalysis = std::array<SubjectAnalysis, kSubjectCount>;

// The analysis of a finished scoring pass (its examinees, their marks and the key it used). For the
// groups the takers are ordered by subject score, highest first, ties in table order; the upper
// group is the first n, the lower the last n.
ItemAnalysis AnalyseItems(const ScoringResult& result);

}  // namespace dapan::grading
