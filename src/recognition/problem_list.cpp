/*
 * Collects a sheet's problems both as one comma-joined text for the operator and as separate
 * items, and builds the wrong-mark-count message that page geometry reports too.
 */
#include "recognition/problem_list.h"

#include "recognition/timing_marks.h"

namespace dapan::recognition {

void ProblemList::Reset() {
  count_ = 0;
  // After a reset the text is one blank, the same as a new list, so the first problem reads "
  // problem" and the second makes " problem, other".
  text_.assign(1, ' ');
  items_.clear();
}

void ProblemList::Add(std::string_view problem) {
  ++count_;
  if (count_ > 1) text_ += ", ";
  text_ += problem;
  items_.emplace_back(problem);
}

std::string MarkCountProblem(int count) {
  // No marks at all gets its own message; any other wrong count names both the expected and the
  // found count.
  if (count == 0) return "타이밍 마크를 찾을 수 없음 (용지 방향 확인)";
  return "타이밍 마크 " + std::to_string(kExpectedMarks) + "개가 정상인데 " + std::to_string(count) +
         "개로 인식함, 검정색 타이밍 마크 사이에 낙서가 있거나 타이밍 박스 중간이 흰색으로 잘못 스캔되었는지 확인";
}

void CheckMarkCount(int count, ProblemList& problems) {
  if (count != kExpectedMarks) problems.Add(MarkCountProblem(count));
}

}  // namespace dapan::recognition
