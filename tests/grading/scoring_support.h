#pragma once
// Small builders for scoring tests.
#include <string>

#include "grading/scoring_pass.h"

namespace dapan::grading::testing {

// A key where every question of every subject has the given single option, points and area.
inline SubjectKeys UniformKeys(int mask, int points, int rule = answerkey::kRuleAnd, int area = 1) {
  SubjectKeys keys{};
  for (auto& subject : keys) subject.fill(QuestionKey{mask, points, static_cast<std::int8_t>(rule), static_cast<std::int8_t>(area)});
  return keys;
}

// Responses answering the first `right` questions with `mask`, the rest blank.
inline std::string Responses(int right, int mask = 1) {
  std::string ox;
  for (int q = 0; q < kQuestionCount; ++q) {
    const int m = q < right ? mask : 0;
    ox += static_cast<char>('0' + m / 10);
    ox += static_cast<char>('0' + m % 10);
  }
  return ox;
}

inline SheetRecord Sheet(std::string department, std::string student, std::string subjects,
                        std::array<int, kSubjectCount> right = {0, 0, 0}, std::string sex = "1",
                        std::string origin = "1", std::string residence = "1") {
  SheetRecord s;
  s.hakgwa = std::move(department);
  s.hak = "1";
  s.suhom = std::move(student);
  s.ungsi = std::move(subjects);
  s.sex = std::move(sex);
  s.chul = std::move(origin);
  s.city = std::move(residence);
  for (int i = 0; i < kSubjectCount; ++i) s.answers[i] = ResponseAnswers(Responses(right[i]));
  return s;
}

}  // namespace dapan::grading::testing
