#pragma once
// What the scoring pass reads and what it gives: keys per question, the stored sheets' texts, and
// one examinee entry per sheet. Points are integers in hundredths (one point is 100).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "answerkey/answer_key.h"
#include "basedata/base_data.h"

namespace dapan::grading {

inline constexpr int kSubjects = kSubjectCount;    // 국어, 영어, 수학
inline constexpr int kQuestions = kQuestionCount;  // per subject
inline constexpr int kAreaCodes = 10;      // area codes 0-9 are kept; 0 means no area
inline constexpr int kReportedAreas = 5;   // areas 1-5 are reported
inline constexpr int kMaxExaminees = 9999;
inline constexpr int kMaxDepartments = 99;

inline constexpr const char* kTooManyExamineesMessage = "최대 인원 초과";

// The answer key as the key file holds it; a question whose mask is 0 is not scored.
using QuestionKey = KeyQuestion;
using SubjectKeys = AnswerKey;

// The fields of one stored sheet as the table holds them (UTF-8, trailing blanks allowed).
struct SheetTexts {
  std::string department;  // HAKGWA
  std::string grade;       // HAK
  std::string student;     // SUHOM
  std::string subjects;    // UNGSI
  std::string origin;      // CHUL
  std::string sex;         // SEX
  std::string residence;   // CITY
  std::array<std::string, kSubjects> responses;  // OX1-OX3: two digits per question
  std::string image;       // IMAGE1
  std::string name;        // NAME
};

// A row of the previous-score roster: student number and three score texts.
using PreviousScoreRow = PreviousScores;

enum class QuestionResult : std::uint8_t { kNotScored = 0, kRight = 1, kWrong = 2 };

struct Examinee {
  std::string department;  // up to 2 characters
  std::string grade;       // 1 character
  std::string student;     // up to 10 characters
  std::string origin, sex, residence;  // 1 character each
  std::string name;        // up to 20 bytes
  std::string image;       // up to 50 characters
  int department_number = 0;

  std::array<std::array<int, kQuestions>, kSubjects> responses{};
  std::array<std::array<QuestionResult, kQuestions>, kSubjects> results{};
  std::array<bool, kSubjects> took{};
  std::array<int, kSubjects> subject_score{};
  std::array<std::array<int, kAreaCodes>, kSubjects> area_score{};
  std::array<std::array<int, kAreaCodes>, kSubjects> area_percentage{};  // percent x 100, areas 1-5
  std::array<char, kSubjects> grade_letter{};                              // A-F, subjects taken
  std::array<std::array<char, kAreaCodes>, kSubjects> area_grade_letter{}; // areas 1-5 with points
  std::array<int, kSubjects> subject_rank{};             // 0 = not taken
  std::array<int, kSubjects> department_subject_rank{};  // 0 = not taken
  std::array<std::string, kSubjects> previous_score;     // empty when absent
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
