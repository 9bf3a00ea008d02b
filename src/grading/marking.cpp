#include "grading/marking.h"

#include <cstdio>
#include <cstdlib>

namespace dapan::grading {

QuestionResult MarkQuestion(const QuestionKey& key, int response) {
  if (key.mask == 0) return QuestionResult::kNotScored;
  if (response == 0) return key.rule == answerkey::kRuleAll ? QuestionResult::kRight : QuestionResult::kWrong;
  int compared;
  if (key.rule == answerkey::kRuleAll) compared = key.mask;
  else if (key.rule == answerkey::kRuleAnd) compared = response;
  else compared = response | key.mask;  // OR, and any other rule code
  return compared == key.mask ? QuestionResult::kRight : QuestionResult::kWrong;
}

char GradeLetter(int score) {
  if (score >= 9000) return 'A';
  if (score >= 8000) return 'B';
  if (score >= 6500) return 'C';
  if (score >= 3000) return 'D';
  return 'F';
}

char AreaGradeLetter(int percentage) {
  if (percentage >= 9000) return 'A';
  if (percentage >= 8000) return 'B';
  if (percentage >= 6500) return 'C';
  if (percentage >= 5000) return 'D';
  if (percentage >= 3000) return 'E';
  return 'F';
}

int AreaPercentage(int area_score, int area_total) {
  if (area_total == 0) return 0;
  const double value = static_cast<double>(area_score) / area_total * 10000.0;
  // Printed with one decimal first, so the rounding of that printing decides: 6666.67 → 6666.7 → 6666.
  // Only a fraction near .95 can round up to the next whole number; below .9 the printing cannot
  // change the truncated value, so the formatting is skipped (it dominates the scoring pass).
  if (value >= 0.0 && value - static_cast<double>(static_cast<long long>(value)) < 0.9) {
    return static_cast<int>(value);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%5.1f", value);
  return static_cast<int>(std::strtod(text, nullptr));
}

double OneDecimalPercent(int area_score, int area_total) {
  char text[64];
  std::snprintf(text, sizeof text, "%5.1f", static_cast<double>(area_score) / area_total * 100.0);
  return std::strtod(text, nullptr);
}

int OverallAverage(int total, int count) {
  if (count == 0) return 0;
  return static_cast<int>((static_cast<double>(total) * 10.0 / count + 5.0) * 0.1);
}

}  // namespace dapan::grading
