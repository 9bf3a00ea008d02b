#pragma once
// What the scoring pass reads and what it gives: keys per question, the stored sheets (SheetRecord),
// and one examinee entry per sheet. Points are integers in hundredths (one point is 100).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "answerkey/answer_key.h"
#include "base/sheet_record.h"
#include "basedata/base_data.h"

namespace dapan::grading {

inline constexpr int kAreaCodes = 10;      // area codes 0-9 are kept; 0 means no area
inline constexpr int kReportedAreas = 5;   // areas 1-5 are reported
inline constexpr int kMaxExaminees = 9999;

inline constexpr const char* kTooManyExamineesMessage = "최대 인원 초과";

// The answer key as the key file holds it; a question whose mask is 0 is not scored.
using QuestionKey = answerkey::KeyQuestion;
using SubjectKeys = answerkey::AnswerKey;

// A row of the previous-score roster: student number and three score texts.
using PreviousScoreRow = basedata::PreviousScores;

enum class QuestionResult : std::uint8_t { kNotScored = 0, kRight = 1, kWrong = 2 };

struct Examinee {
  std::string department;  // up to 2 characters
  std::string grade;       // 1 character
  std::string student;     // up to 10 characters
  std::string origin, sex, residence;  // 1 character each
  std::string name;        // up to 20 bytes
  std::string image;       // up to 50 characters
  int department_number = 0;

  std::array<std::array<int, kQuestionCount>, kSubjectCount> responses{};
  std::array<std::array<QuestionResult, kQuestionCount>, kSubjectCount> results{};
  std::array<bool, kSubjectCount> took{};
  std::array<int, kSubjectCount> subject_score{};
  std::array<std::array<int, kAreaCodes>, kSubjectCount> area_score{};
  std::array<std::array<int, kAreaCodes>, kSubjectCount> area_percentage{};  // percent x 100, areas 1-5
  std::array<char, kSubjectCount> grade_letter{};                              // A-F, subjects taken
  std::array<std::array<char, kAreaCodes>, kSubjectCount> area_grade_letter{}; // areas 1-5 with points
  std::array<int, kSubjectCount> subject_rank{};             // 0 = not taken
  std::array<int, kSubjectCount> department_subject_rank{};  // 0 = not taken
  std::array<std::string, kSubjectCount> previous_score;     // empty when absent
  int total = 0;
  int subjects_counted = 0;
  int overall_average = 0;  // hundredths, rounded half up; 0 when no subject
  int overall_rank = 0;     // 0 = unranked
  int department_rank = 0;  // 0 = unranked
};

struct QuestionStatistics {
  int scored = 0;
  int right = 0;
};

}  // namespace dapan::grading
