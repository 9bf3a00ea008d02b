#pragma once
// Small builders for scoring tests.
#include <string>

#include "grading/scoring_pass.h"

namespace dapan::grading::testing {

// A key where every question of every subject has the given single option, points and area.
inline SubjectKeys UniformKeys(int mask, int points, int rule = kRuleAnd, int area = 1) {
  SubjectKeys keys{};
  for (auto& subject : keys) subject.fill(QuestionKey{mask, points, static_cast<std::int8_t>(rule), static_cast<std::int8_t>(area)});
  return keys;
}

// Responses answering the first `right` questions with `mask`, the rest blank.
inline std::string Responses(int right, int mask = 1) {
  std::string ox;
  for (int q = 0; q < kQuestions; ++q) {
    const int m = q < right ? mask : 0;
    ox += static_cast<char>('0' + m / 10);
    ox += static_cast<char>('0' + m % 10);
  }
  return ox;
}

inline SheetTexts Sheet(std::string department, std::string student, std::string subjects,
                        std::array<int, kSubjects> right = {0, 0, 0}, std::string sex = "1",
                        std::string origin = "1", std::string residence = "1") {
  SheetTexts s;
  s.department = std::move(department);
  s.grade = "1";
  s.student = std::move(student);
  s.subjects = std::move(subjects);
  s.sex = std::move(sex);
  s.origin = std::move(origin);
  s.residence = std::move(residence);
  for (int i = 0; i < kSubjects; ++i) s.responses[i] = Responses(right[i]);
  return s;
}

}  // namespace dapan::grading::testing
