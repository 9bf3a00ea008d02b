#include "grading/item_analysis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace dapan::grading {
namespace {

constexpr int kOptionBits = (1 << kOptionCount) - 1;

enum Group : std::uint8_t { kMiddle, kUpper, kLower };

// What the analysis needs of one taker, packed so that the per-question passes stay in cache.
struct Taker {
  int score = 0;  // hundredths
  std::uint32_t right = 0;  // bit q: question q + 1 right
  std::array<std::uint8_t, kQuestionCount> marks{};  // options 1-5 as bits 0-4
  Group group = kMiddle;
};

// The marks of a response as options 1-5; anything else (which reading never stores) is no mark.
std::uint8_t Marks(int response) { return static_cast<std::uint8_t>(response > 0 ? response & kOptionBits : 0); }

std::vector<Taker> Takers(const ScoringResult& result, int s) {
  std::vector<Taker> takers;
  for (const Examinee& e : result.examinees) {
    if (!e.took[s]) continue;
    Taker t;
    t.score = e.subject_score[s];
    for (int q = 0; q < kQuestionCount; ++q) {
      t.marks[q] = Marks(e.responses[s][q]);
      if (e.results[s][q] == QuestionResult::kRight) t.right |= 1u << q;
    }
    takers.push_back(t);
  }
  return takers;
}

// n = ⌊0.27·N + 0.5⌋ in integers, so that N = 50 gives exactly 14.
int GroupSize(int takers) { return (27 * takers + 50) / 100; }

void AssignGroups(std::vector<Taker>& takers, int n) {
  std::vector<int> order(takers.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return takers[a].score > takers[b].score; });
  for (int k = 0; k < n; ++k) {
    takers[order[k]].group = kUpper;
    takers[order[order.size() - 1 - k]].group = kLower;
  }
}

// Counts, groups and rates of question q (0-based).
QuestionAnalysis CountQuestion(const std::vector<Taker>& takers, int q, const QuestionKey& key, int n) {
  QuestionAnalysis a;
  a.question = q + 1;
  a.key = key;
  a.takers = static_cast<int>(takers.size());
  const std::uint32_t bit = 1u << q;
  for (const Taker& t : takers) {
    const std::uint8_t marks = t.marks[q];
    const bool right = (t.right & bit) != 0;
    if (marks == 0) ++a.blank;
    if (std::popcount(marks) > 1) ++a.several;
    for (int o = 0; o < kOptionCount; ++o) a.chose[o] += (marks >> o) & 1;
    a.right += right;
    if (t.group == kUpper) {
      a.upper_right += right;
      for (int o = 0; o < kOptionCount; ++o) a.upper_chose[o] += (marks >> o) & 1;
    } else if (t.group == kLower) {
      a.lower_right += right;
    }
  }
  a.right_rate = a.Percent(a.right);
  if (n > 0) {
    a.upper_rate = 100.0 * a.upper_right / n;
    a.lower_rate = 100.0 * a.lower_right / n;
    a.discrimination = static_cast<double>(a.upper_right - a.lower_right) / n;
  }
  return a;
}

// Point-biserial correlation of question q's correctness with the rest score, in two passes so
// that nothing cancels; a constant side (tested exactly, on integers) gives no correlation.
std::optional<double> PointBiserial(const std::vector<Taker>& takers, int q, int points, int right,
                                    std::int64_t score_sum) {
  const int count = static_cast<int>(takers.size());
  if (right == 0 || right == count) return std::nullopt;
  const std::uint32_t bit = 1u << q;
  const double mean_x = static_cast<double>(right) / count;
  const double mean_y = static_cast<double>(score_sum - static_cast<std::int64_t>(points) * right) / count;
  double sxy = 0, syy = 0;
  std::int64_t low = INT64_MAX, high = INT64_MIN;
  for (const Taker& t : takers) {
    const bool x = (t.right & bit) != 0;
    const std::int64_t rest = t.score - (x ? static_cast<std::int64_t>(points) : 0);
    low = std::min(low, rest);
    high = std::max(high, rest);
    const double dy = static_cast<double>(rest) - mean_y;
    sxy += ((x ? 1.0 : 0.0) - mean_x) * dy;
    syy += dy * dy;
  }
  if (low == high) return std::nullopt;
  const double sxx = static_cast<double>(right) * (count - right) / count;
  return sxy / std::sqrt(sxx * syy);
}

// "정답 확인" when an option outside the key drew more of the upper group than the least chosen
// of the key's options; otherwise "검토" when D < 0.20 (5·(U − L) < n, exactly). A "모두 맞음"
// question has been voided already (everybody gets its points, so D is 0): no verdict.
ItemVerdict Judge(const QuestionAnalysis& a, int n) {
  if (n == 0 || a.key.rule == answerkey::kRuleAll) return ItemVerdict::kNone;
  const int key = a.key.mask & kOptionBits;
  int least_key = INT32_MAX, most_other = -1;
  for (int o = 0; o < kOptionCount; ++o) {
    if (key & (1 << o)) least_key = std::min(least_key, a.upper_chose[o]);
    else most_other = std::max(most_other, a.upper_chose[o]);
  }
  if (key != 0 && most_other > least_key) return ItemVerdict::kCheckKey;
  if (5 * (a.upper_right - a.lower_right) < n) return ItemVerdict::kReview;
  return ItemVerdict::kNone;
}

std::optional<double> MeanOf(const std::vector<QuestionAnalysis>& questions,
                             std::optional<double> QuestionAnalysis::*figure) {
  double sum = 0;
  int count = 0;
  for (const QuestionAnalysis& a : questions) {
    if (!(a.*figure)) continue;
    sum += *(a.*figure);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

// Mean, deviation, α and the standard error of measurement.
void SummariseScores(const std::vector<Taker>& takers, SubjectAnalysis& subject) {
  const int count = static_cast<int>(takers.size());
  if (count == 0) return;
  std::int64_t sum = 0;
  int low = INT32_MAX, high = INT32_MIN;
  for (const Taker& t : takers) {
    sum += t.score;
    low = std::min(low, t.score);
    high = std::max(high, t.score);
  }
  const double mean = static_cast<double>(sum) / count;
  double squares = 0;
  for (const Taker& t : takers) squares += (t.score - mean) * (t.score - mean);
  const double variance = squares / count;  // hundredths²
  subject.mean = mean / 100;
  subject.deviation = std::sqrt(variance) / 100;

  const int k = static_cast<int>(subject.questions.size());
  if (k < 2 || low == high) return;
  double item_variances = 0;
  for (const QuestionAnalysis& a : subject.questions) {
    const double points = a.key.points;
    item_variances += points * points * a.right * (count - a.right) / (static_cast<double>(count) * count);
  }
  const double alpha = k / (k - 1.0) * (1.0 - item_variances / variance);
  subject.reliability = alpha;
  // α never exceeds 1 in exact arithmetic; rounding must not make the root fail.
  subject.standard_error = *subject.deviation * std::sqrt(std::max(0.0, 1.0 - alpha));
}

SubjectAnalysis AnalyseSubject(const ScoringResult& result, int s) {
  SubjectAnalysis subject;
  std::vector<Taker> takers = Takers(result, s);
  subject.takers = static_cast<int>(takers.size());
  subject.group_size = GroupSize(subject.takers);
  AssignGroups(takers, subject.group_size);
  std::int64_t score_sum = 0;
  for (const Taker& t : takers) score_sum += t.score;

  for (int q = 0; q < kQuestionCount; ++q) {
    const QuestionKey& key = result.keys[s][q];
    if (key.mask == 0) continue;
    QuestionAnalysis a = CountQuestion(takers, q, key, subject.group_size);
    a.point_biserial = PointBiserial(takers, q, key.points, a.right, score_sum);
    a.verdict = Judge(a, subject.group_size);
    subject.key_checks += a.verdict == ItemVerdict::kCheckKey;
    subject.reviews += a.verdict == ItemVerdict::kReview;
    subject.questions.push_back(a);
  }
  subject.mean_right_rate = MeanOf(subject.questions, &QuestionAnalysis::right_rate);
  subject.mean_discrimination = MeanOf(subject.questions, &QuestionAnalysis::discrimination);
  SummariseScores(takers, subject);
  return subject;
}

}  // namespace

std::string_view ItemVerdictText(ItemVerdict verdict) {
  switch (verdict) {
    case ItemVerdict::kCheckKey: return "정답 확인";
    case ItemVerdict::kReview: return "검토";
    case ItemVerdict::kNone: break;
  }
  return "";
}

std::optional<double> QuestionAnalysis::Percent(int count) const {
  if (takers == 0) return std::nullopt;
  return 100.0 * count / takers;
}

ItemAnalysis AnalyseItems(const ScoringResult& result) {
  ItemAnalysis analysis;
  for (int s = 0; s < kSubjectCount; ++s) analysis[s] = AnalyseSubject(result, s);
  return analysis;
}

}  // namespace dapan::grading
