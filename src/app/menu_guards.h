#pragma once
// Which main-menu actions may start, given the files of the applied exam.
#include <optional>
#include <string>
#include <string_view>

#include "base/exam_workspace.h"

namespace dapan::app {

inline constexpr std::string_view kNeedAnswerKeyMessage = "정답을 먼저 입력하세요";
inline constexpr std::string_view kNoSheetsMessage = "입력한 학생 카드 없음";

enum class MenuAction {
  kAnswerKey,    // "정답 입력/수정"
  kReading,      // "답안지 입력"
  kBrowse,       // "조회/삭제"
  kGrade,        // "채점 + 파일 작성"
  kReportCards,  // "성적표 출력"
};

// The notice that refuses the action, or nullopt when it may go on. The reading window needs
// the answer key; the browser and grading need the answer-sheet table as well.
std::optional<std::string_view> GuardMessage(MenuAction action, const ExamWorkspace& workspace);

}  // namespace dapan::app
