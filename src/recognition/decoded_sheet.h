#pragma once
// The fields of one answer sheet as read from its cells, in the encodings the sheet record keeps.
#include <array>
#include <filesystem>
#include <string>

#include "recognition/sampling.h"

namespace dapan::recognition {

inline constexpr int kSubjects = 3;   // 국어, 영어, 수학
inline constexpr int kQuestions = 20;
inline constexpr int kOxLength = 2 * kQuestions;

using SubjectAnswers = std::array<std::string, kQuestions>;

// Single-choice fields hold the digit read, " " when no cell is marked and "*" when two or more
// are. Texts are UTF-8.
struct DecodedSheet {
  std::string hakgwa = "  ";  // department, two digits
  std::string hak = " ";      // grade
  std::string suhom;          // student number, up to 10 characters, trailing blanks removed
  std::string ungsi = "0";    // subjects marked: 1 국어 + 2 영어 + 4 수학, one digit
  std::string chul = " ";     // school origin "1".."3"
  std::string sex = " ";      // "1", "2"
  std::string city = " ";     // not on the sheet: always one space
  std::string dong1 = " ";    // consents "1", "2"
  std::string dong2 = " ";
  std::string name;           // from the roster or the operator; empty after decoding
  // answers[s][q]: the marked options of question q + 1 of subject s + 1 as ascending digits.
  std::array<SubjectAnswers, kSubjects> answers;

  // The already stored sheet with the same key, for the duplicate dialog (filled when storing).
  struct Stored {
    std::string suhom;
    std::string name;
    std::string image1;
    std::filesystem::path image_path;
  } stored;
};

// Where option o (1..5) of question q (1..20) of subject s (1..3) is marked: option 1 is the
// leftmost of the subject's five marks.
constexpr int AnswerMark(int subject, int option) { return 21 - 5 * subject - option; }
constexpr int AnswerRow(int question) { return 4 + 2 * question; }

// Reads every field from the fixed cells of a sheet with 29 marks (marks numbered from the right).
DecodedSheet DecodeSheet(CellSampler& sampler);

// The 40-character response text of one subject: each question's option mask as "%02d".
std::string OxText(const SubjectAnswers& answers);

}  // namespace dapan::recognition
