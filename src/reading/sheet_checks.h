#pragma once
// The checks a decoded sheet goes through before it is stored: the roster, the fields against
// the operator's choices, and the answers against the answer key. Each adds its problem texts
// to the problem list in the order the operator reads them.
#include "reading/reading_choices.h"
#include "recognition/cell_grid.h"
#include "recognition/decoded_sheet.h"
#include "recognition/problem_list.h"

namespace dapan::reading {

inline constexpr std::string_view kNotInRoster = "등록된 학과 학번이 아닙니다.";
inline constexpr std::string_view kAlreadyRead = "이미 리딩 한 답안지입니다.";

// A field has a gap when it holds a blank (no mark) or "*" (two marks).
bool HasGap(std::string_view field);

// Looks the sheet up in the roster by department and SUHOM. Found: NAME becomes the roster's
// name and true is returned. Not found: "등록된 학과 학번이 아닙니다." is added.
bool CheckRoster(recognition::DecodedSheet& sheet, int department, const NameRoster& roster,
                 recognition::ProblemList& problems);

// "학과" / "학과코드틀림", "학년", "학번", "응시과목" / "응시과목틀림", "출신고교", "성별", in
// that order. CITY, DONG1, DONG2 and NAME are not checked.
void CheckFields(const recognition::DecodedSheet& sheet, int department, int subject_mask,
                 recognition::ProblemList& problems);

// For the ticked subjects, question by question: "%d_%d번(%s)" when more options are marked
// than the key has correct ones (multi_check), and "%d_%d번()" when a question of the exam (one
// with a correct option in the key) has no mark at all (blank_check), which catches marks too
// light to read.
void CheckAnswers(const recognition::DecodedSheet& sheet, int subject_mask, const ReadingChoices& choices,
                  recognition::ProblemList& problems);

// For the ticked subjects, "%d_%d번(?)" once for every question with a doubtful cell among its
// five (recognition/doubtful_cells.h): a mark so faint, small or half erased that the operator
// should look at it, whichever way it was read. Takes the cells as sampled.
void CheckDoubtfulAnswers(const recognition::CellGrid& grid, int min_dark, int subject_mask,
                          recognition::ProblemList& problems);

// "%d_%d번(%s)"
std::string AnswerProblem(int subject, int question, std::string_view answer);

}  // namespace dapan::reading
