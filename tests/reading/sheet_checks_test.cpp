/*
 * Tests the checks run on a decoded sheet. CheckFields looks for blank or doubled marks in the
 * header fields and for mismatches with the chosen department and subjects. CheckAnswers compares
 * answers against the key of correct options, CheckDoubtfulAnswers looks for faint marks in the
 * cell grid, and CheckRoster does the name lookup. Each check appends to a ProblemList, and the
 * tests compare the items joined with commas, so the order of reporting is tested too. Subject
 * masks are bits: 1 | 4 ticks the first and third subjects.
 */
#include "reading/sheet_checks.h"

#include <gtest/gtest.h>

#include "reading_fixture.h"

namespace dapan::reading {
namespace {

using recognition::DecodedSheet;
using recognition::ProblemList;
using testing::Joined;

// Header fields that raise no problem for department 5 with subjects 3, as the first case shows.
DecodedSheet GoodFields() {
  DecodedSheet s;
  s.hakgwa = "05";
  s.hak = "1";
  s.suhom = "1234567";
  s.ungsi = "3";
  s.chul = "1";
  s.sex = "2";
  return s;
}

// change edits a good sheet; problems is the expected list joined with commas, empty for none.
struct FieldCase {
  const char* what;
  void (*change)(DecodedSheet&);
  int department;
  int subjects;
  const char* problems;
};

// A space in a field is a blank and a star a double mark. An entirely empty student number is not
// reported here, and a blank in the department is reported as 학과 instead of the code mismatch.
TEST(CheckFields, ProblemsInTheirOrder) {
  const FieldCase cases[] = {
      {"seven-digit student number", [](DecodedSheet&) {}, 5, 3, ""},
      {"gap in the student number", [](DecodedSheet& s) { s.suhom = "123 567"; }, 5, 3, "학번"},
      {"double mark in the student number", [](DecodedSheet& s) { s.suhom = "12*4567"; }, 5, 3, "학번"},
      {"no student number at all", [](DecodedSheet& s) { s.suhom = ""; }, 5, 3, ""},
      {"no department selected", [](DecodedSheet&) {}, 0, 3, "학과코드틀림"},
      {"department gap wins over the code", [](DecodedSheet& s) { s.hakgwa = " 5"; }, 5, 3, "학과"},
      {"letter typed into the department", [](DecodedSheet& s) { s.hakgwa = "a5"; }, 5, 3, "학과코드틀림"},
      {"subjects 3 with only 국어 ticked", [](DecodedSheet&) {}, 5, 1, "응시과목틀림"},
      {"faulty subjects correction", [](DecodedSheet& s) { s.ungsi = " "; }, 5, 1, "응시과목"},
      {"all fields at once",
       [](DecodedSheet& s) {
         s.hakgwa = "*5";
         s.hak = " ";
         s.suhom = "1 3";
         s.ungsi = "*";
         s.chul = " ";
         s.sex = "*";
         s.city = " ";   // never checked
         s.dong1 = "*";  // never checked
       },
       5, 3, "학과, 학년, 학번, 응시과목, 출신고교, 성별"},
  };
  // Each case starts again from a fresh good sheet, so edits never carry over.
  for (const FieldCase& c : cases) {
    DecodedSheet sheet = GoodFields();
    c.change(sheet);
    ProblemList problems;
    CheckFields(sheet, c.department, c.subjects, problems);
    EXPECT_EQ(Joined(problems.items()), c.problems) << c.what;
  }
}

// correct_options holds the number of correct options per question; here it is one everywhere.
ReadingChoices KeyWithOneCorrectOption() {
  ReadingChoices choices;
  for (auto& subject : choices.correct_options) subject.fill(1);
  return choices;
}

TEST(CheckAnswers, MoreMarksThanCorrectOptions) {
  DecodedSheet sheet;
  for (auto& subject : sheet.answers) subject.fill("1");
  sheet.answers[0][6] = "24";
  ReadingChoices choices = KeyWithOneCorrectOption();
  ProblemList problems;
  CheckAnswers(sheet, 7, choices, problems);
  // Two marks against one correct option: subject 1, question 7, and the marks read.
  EXPECT_EQ(Joined(problems.items()), "1_7번(24)");

  // Once the key allows two correct options, the same two marks are no longer a problem.
  choices.correct_options[0][6] = 2;  // options 2 and 4 both correct
  problems.Reset();
  CheckAnswers(sheet, 7, choices, problems);
  EXPECT_EQ(problems.count(), 0);
}

TEST(CheckAnswers, EmptyKeyReportsEveryAnsweredQuestionOfTickedSubjects) {
  DecodedSheet sheet;
  sheet.answers[0][0] = "3";
  sheet.answers[0][19] = "5";
  sheet.answers[1][4] = "1";   // 영어 not ticked: never reported
  sheet.answers[2][9] = "12";
  // With zero correct options everywhere, any answered question of a ticked subject is reported.
  ReadingChoices choices;      // no correct option anywhere; blank questions are not part of the exam
  ProblemList problems;
  CheckAnswers(sheet, 1 | 4, choices, problems);
  EXPECT_EQ(Joined(problems.items()), "1_1번(3), 1_20번(5), 3_10번(12)");
}

TEST(CheckAnswers, BlankCheckReportsUnansweredExamQuestions) {
  DecodedSheet sheet;
  for (auto& subject : sheet.answers) subject.fill("2");
  sheet.answers[0][2] = "";
  sheet.answers[1][3] = "";  // 영어 not ticked
  sheet.answers[2][4] = "";  // not part of the exam: no correct option
  sheet.answers[2][5] = "13";
  ReadingChoices choices = KeyWithOneCorrectOption();
  choices.correct_options[2][4] = 0;

  // multi_check alone governs 3_6번(13), two marks where one is correct, and blank_check alone
  // governs 1_3번(), an empty exam question. The blanks at 2_4 (subject not ticked) and 3_5 (no
  // correct option) never show.
  struct Case {
    bool multi, blank;
    const char* problems;
  } const cases[] = {
      {true, true, "1_3번(), 3_6번(13)"},
      {false, true, "1_3번()"},
      {true, false, "3_6번(13)"},
      {false, false, ""},
  };
  for (const Case& c : cases) {
    choices.multi_check = c.multi;
    choices.blank_check = c.blank;
    ProblemList problems;
    CheckAnswers(sheet, 1 | 4, choices, problems);
    EXPECT_EQ(Joined(problems.items()), c.problems) << c.multi << c.blank;
  }
}

TEST(CheckDoubtfulAnswers, OnceAQuestionOfTheTickedSubjects) {
  recognition::MarkTable marks;
  // Twenty-nine evenly spaced marks, 26 units apart, give the grid its rows and columns.
  for (int k = 1; k <= 29; ++k) marks.marks.push_back({760 - 26 * k, 770 - 26 * k, 30, 30});
  recognition::CellGrid grid = recognition::BuildCellGrid(marks, recognition::GridGeometry{});
  for (int m = 1; m <= 15; ++m) {
    for (int q = 1; q <= 20; ++q) {
      grid.cell(m, recognition::AnswerRow(q)).state = recognition::CellState::kUnmarked;  // blank: 0
    }
  }
  // Sets one answer cell's darkness count, counting it as marked from 6 up.
  auto count = [&](int s, int q, int option, int dark) {
    recognition::Cell& cell = grid.cell(recognition::AnswerMark(s, option), recognition::AnswerRow(q));
    cell.state = dark >= 6 ? recognition::CellState::kMarked : recognition::CellState::kUnmarked;
    cell.dark = dark;
  };
  count(1, 1, 1, 110);  // clear marks
  count(1, 2, 3, 3);    // faint, read as blank
  count(1, 2, 4, 12);   // and a second one on the same question: one problem
  count(1, 20, 5, 17);
  count(2, 7, 2, 5);    // 영어 not ticked
  count(3, 9, 1, 6);
  count(3, 10, 2, 18);  // clear enough
  recognition::Cell& unsampled = grid.cell(recognition::AnswerMark(3, 3), recognition::AnswerRow(11));
  unsampled.state = recognition::CellState::kNotSampled;  // a count left from no sampling of this sheet
  unsampled.dark = 4;
  struct Case {
    int subjects;
    int min_dark;
    const char* problems;
  } const cases[] = {
      {1 | 4, 6, "1_2번(?), 1_20번(?), 3_9번(?)"},
      {7, 6, "1_2번(?), 1_20번(?), 2_7번(?), 3_9번(?)"},
      {0, 6, ""},
      {1 | 4, 2, "1_2번(?)"},  // another minimum, another band: 1..5
  };
  for (const Case& c : cases) {
    ProblemList problems;
    CheckDoubtfulAnswers(grid, c.min_dark, c.subjects, problems);
    EXPECT_EQ(Joined(problems.items()), c.problems) << c.subjects << " " << c.min_dark;
  }
}

TEST(CheckRoster, NameFromTheRosterOrTheProblem) {
  // Entries are keyed by department and student number; two share department 5 and 1234567.
  const NameRoster roster({{5, "1234567", "홍길동"}, {5, "1234567", "둘째"}, {12, "1234567", "박민수"}});
  DecodedSheet sheet;
  sheet.suhom = "1234567";
  ProblemList problems;
  EXPECT_TRUE(CheckRoster(sheet, 5, roster, problems));
  EXPECT_EQ(sheet.name, "홍길동") << "the first entry with the key";
  EXPECT_TRUE(CheckRoster(sheet, 12, roster, problems));
  EXPECT_EQ(sheet.name, "박민수");
  EXPECT_EQ(problems.count(), 0);

  sheet.suhom = "";
  // With no student number the lookup fails and the roster problem is added.
  EXPECT_FALSE(CheckRoster(sheet, 5, roster, problems));
  EXPECT_EQ(Joined(problems.items()), "등록된 학과 학번이 아닙니다.");
}

}  // namespace
}  // namespace dapan::reading
